# A host's own interrupt-driven driver for one COM port: HOSTDRV's resident
# handler, and the machine-code tier's host, which places this same code in
# memory at segment:0. It serves every condition the UART reports until there
# is none, then acknowledges the 8259. Received bytes are read and counted; a
# transmit-ready interrupt is counted, and since the driver has nothing to
# send it is left cleared by the read of IIR that reported it; line and modem
# status are read, which clears them. Asked to, it holds the caller off once
# its receive buffer is full by dropping RTS from its handler, as a driver
# with hardware flow control does. It runs on the interrupted program's stack
# with its DS: its data is reached through CS, which stays the driver's
# segment once it is resident. The data lies at fixed offsets after the first
# jump, where the machine-code tier reads it (host_driver.h).
#include "pc/pic_registers.h"
#include "pc/uart_registers.h"

    .code16
    .set    IIR, uart_interrupt_id
    .set    LSR, uart_line_status
    .set    MCR, uart_modem_control
    .set    CAUSE, uart_interrupt_cause # a 16550's receive timeout (bit 3) counts as received data
    .if     uart_modem_status - uart_line_status - 1
    .error  "the driver reaches modem status from line status with one inc"
    .endif

    .section .text.host_port_interrupt, "ax"
    .globl host_port_interrupt, host_uart_base, host_calls, host_received_bytes
    .globl host_transmit_ready_interrupts, host_last_byte, host_full_after
host_port_interrupt:
    jmp     .Lserve
    .balign 2
host_uart_base:                 .word 0 # offset 2
host_calls:                     .word 0 # offset 4: times entered
host_received_bytes:            .word 0 # offset 6
host_transmit_ready_interrupts: .word 0 # offset 8
host_last_byte:                 .word 0 # offset 10: the last byte taken
host_full_after:                .word 0 # offset 12: bytes that fill its buffer; 0: never full
.Lserve:
    push    %ax
    push    %dx
    incw    %cs:host_calls
.Lnext:
    mov     %cs:host_uart_base, %dx
    add     $IIR, %dx
    in      %dx, %al
    test    $uart_no_interrupt, %al
    jnz     .Lnone_left
    and     $CAUSE, %al
    cmp     $uart_data_received, %al
    je      .Lreceived
    cmp     $uart_holding_register_empty, %al
    je      .Ltransmit_ready
    add     $LSR - IIR, %dx
    cmp     $uart_line_status_changed, %al
    je      .Lread_status
    inc     %dx                         # modem status
.Lread_status:
    in      %dx, %al
    jmp     .Lnext
.Lreceived:
    sub     $IIR, %dx
    in      %dx, %al
    movb    %al, %cs:host_last_byte
    incw    %cs:host_received_bytes
    mov     %cs:host_received_bytes, %ax
    cmp     %cs:host_full_after, %ax
    jne     .Lnext
    add     $MCR, %dx                   # full: RTS off
    in      %dx, %al
    and     $~uart_rts, %al
    out     %al, %dx
    jmp     .Lnext
.Ltransmit_ready:
    incw    %cs:host_transmit_ready_interrupts
    jmp     .Lnext
.Lnone_left:
    mov     $pic_end_of_interrupt, %al
    out     %al, $pic_command
    pop     %dx
    pop     %ax
    iret
