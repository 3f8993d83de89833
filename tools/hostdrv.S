# HOSTDRV's interrupt handler: the host's own driver for its COM port, in
# the shape of an interrupt-driven one. It serves every condition the UART
# reports until there is none, then acknowledges the 8259. Received bytes
# are read and counted; a transmit-ready interrupt is counted, and since the
# driver has nothing to send it is left cleared by the read of IIR that
# reported it; line and modem status are read, which clears them. It runs
# on the interrupted program's stack with its DS: its data is reached
# through CS, which stays the driver's segment once it is resident.
    .code16
    .set    IIR, 2
    .set    LSR, 5
    .set    NO_INTERRUPT_PENDING, 0x01
    .set    CAUSE, 0x06                 # a 16550's receive timeout (bit 3) counts as received data
    .set    LINE_STATUS, 0x06
    .set    RECEIVED_DATA, 0x04
    .set    TRANSMIT_READY, 0x02

    .section .text.host_port_interrupt, "ax"
    .globl host_port_interrupt
host_port_interrupt:
    push    %ax
    push    %dx
.Lnext:
    mov     %cs:host_uart_base, %dx
    add     $IIR, %dx
    in      %dx, %al
    test    $NO_INTERRUPT_PENDING, %al
    jnz     .Lnone_left
    and     $CAUSE, %al
    cmp     $RECEIVED_DATA, %al
    je      .Lreceived
    cmp     $TRANSMIT_READY, %al
    je      .Ltransmit_ready
    add     $LSR - IIR, %dx
    cmp     $LINE_STATUS, %al
    je      .Lread_status
    inc     %dx                         # modem status
.Lread_status:
    in      %dx, %al
    jmp     .Lnext
.Lreceived:
    sub     $IIR, %dx
    in      %dx, %al
    incw    %cs:host_received_bytes
    jmp     .Lnext
.Ltransmit_ready:
    incw    %cs:host_transmit_ready_interrupts
    jmp     .Lnext
.Lnone_left:
    mov     $0x20, %al                  # non-specific end of interrupt
    out     %al, $0x20
    pop     %dx
    pop     %ax
    iret

    .section .data.host_port_interrupt, "aw"
    .globl host_uart_base, host_transmit_ready_interrupts, host_received_bytes
    .balign 2
host_uart_base:
    .word   0
host_transmit_ready_interrupts:
    .word   0
host_received_bytes:
    .word   0
