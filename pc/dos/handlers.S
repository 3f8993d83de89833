# Interrupt handlers. DS is unknown when they run, so they reach their data
# through CS; in a .COM program that is the program's own segment. Each has
# its own sections, so a program links only the handlers it installs.
#include "pc/pic_registers.h"
#include "pc/uart_registers.h"

    .code16

# Break (int 23h). Returning with iret tells DOS to carry on with the call
# that saw the Ctrl-C or Ctrl-Break, as if nothing had been typed.
    .section .text.break_handler, "ax"
    .globl break_handler
break_handler:
    iret

# Critical error (int 24h). The user is never asked: the fault code (the low
# byte of DI) is recorded for the program, and the call is failed where DOS
# allows it. DOS before 3.10 knows no "fail"; there the answer is "ignore"
# and the recorded fault is what tells the program that the call failed.
# From 3.10 on DOS says what it allows: when it allows neither "fail" nor
# "ignore", it ends the program whatever the answer, so a guarded serial
# port is given back first. Only AL may change.
    .set    FAIL_ALLOWED, 0x08
    .set    IGNORE_ALLOWED, 0x20
    .section .text.critical_error_handler, "ax"
    .globl critical_error_handler
critical_error_handler:
    mov     %di, %cs:critical_error_fault
    movb    $0, %cs:critical_error_fault + 1
    testb   $1, %cs:critical_error_may_fail
    jz      .Lignore
    testb   $FAIL_ALLOWED, %ah
    jnz     .Lfail
    testb   $IGNORE_ALLOWED, %ah
    jnz     .Lignore
    cmpw    $0, %cs:port_give_back
    je      .Lend
    call    *%cs:port_give_back
.Lend:
    mov     $2, %al                     # end the program
    iret
.Lfail:
    mov     $3, %al
    iret
.Lignore:
    mov     $0, %al
    iret

# The give-back of the guarded port, the serial kit's close and the
# critical-error handler's alike: the vector, written straight into the
# vector table since DOS may not be called from here, then the 8259's mask,
# interrupt enable and modem control, all with interrupts held off, so that
# what the restored settings raise reaches the host's handler. The
# critical-error handler calls it through port_give_back, which guarding a
# port sets: a program that never opens a port links none of it.
    .set    GUARD_BASE, 0
    .set    GUARD_VECTOR, 2
    .set    GUARD_INTERRUPT_ENABLE, 3
    .set    GUARD_MODEM_CONTROL, 4
    .set    GUARD_MASK, 5
    .set    GUARD_PREVIOUS, 6
    .if     uart_interrupt_enable - uart_data - 1
    .error  "the give-back reaches interrupt enable from the base with one inc"
    .endif
    .section .text.give_guarded_port_back, "ax"
    .globl give_guarded_port_back
give_guarded_port_back:
    pushf
    push    %ax
    push    %bx
    push    %dx
    push    %es
    cli
    xor     %bx, %bx
    mov     %bx, %es
    mov     %cs:port_guard + GUARD_VECTOR, %bl
    shl     $2, %bx
    mov     %cs:port_guard + GUARD_PREVIOUS, %ax
    mov     %ax, %es:(%bx)
    mov     %cs:port_guard + GUARD_PREVIOUS + 2, %ax
    mov     %ax, %es:2(%bx)
    mov     %cs:port_guard + GUARD_MASK, %al
    out     %al, $pic_mask
    mov     %cs:port_guard + GUARD_BASE, %dx
    inc     %dx                         # interrupt enable
    mov     %cs:port_guard + GUARD_INTERRUPT_ENABLE, %al
    out     %al, %dx
    add     $uart_modem_control - uart_interrupt_enable, %dx
    mov     %cs:port_guard + GUARD_MODEM_CONTROL, %al
    out     %al, %dx
    movw    $0, %cs:port_give_back
    pop     %es
    pop     %dx
    pop     %bx
    pop     %ax
    popf
    ret

    .section .data.critical_error, "aw"
    .globl critical_error_fault, critical_error_may_fail, port_give_back
critical_error_fault:
    .word   0xFFFF                      # none
port_give_back:
    .word   0                           # none
critical_error_may_fail:
    .byte   0

    .section .data.port_guard, "aw"
    .globl port_guard
    .balign 2
port_guard:                             # a PortRestore
    .fill   10, 1, 0

# Receive interrupt of the serial port (IRQ 3 or 4). The interrupt line may
# be shared with another port: when this UART has nothing pending, the
# interrupt is not ours and goes on to the previous handler untouched (or,
# should the vector have been empty before, is just acknowledged).
# Otherwise every pending condition is cleared (received bytes are read and
# dropped, line and modem status are read) until the UART reports none, and
# the 8259 gets its end of interrupt.
    .set    IIR, uart_interrupt_id      # the registers by the chip's names
    .set    LSR, uart_line_status
    .set    MSR, uart_modem_status
    .set    RBR, uart_data

    .section .text.receive_handler, "ax"
    .globl receive_handler
receive_handler:
    push    %ax
    push    %dx
    mov     %cs:receive_uart_base, %dx
    add     $IIR, %dx
    in      %dx, %al
    test    $uart_no_interrupt, %al
    jnz     .Lnot_ours
.Lserve:                                # DX at IIR
    add     $LSR - IIR, %dx
.Ldrain:                                # DX at LSR
    in      %dx, %al
    test    $uart_data_ready, %al
    jz      .Ldrained
    sub     $LSR - RBR, %dx
    in      %dx, %al                    # the received byte, dropped
    add     $LSR - RBR, %dx
    jmp     .Ldrain
.Ldrained:
    add     $MSR - LSR, %dx
    in      %dx, %al
    sub     $MSR - IIR, %dx
    in      %dx, %al
    test    $uart_no_interrupt, %al
    jz      .Lserve
.Lacknowledge:
    mov     $pic_end_of_interrupt, %al
    out     %al, $pic_command
    pop     %dx
    pop     %ax
    iret
.Lnot_ours:                             # unless nothing was there before us
    mov     %cs:receive_previous, %ax
    or      %cs:receive_previous + 2, %ax
    jz      .Lacknowledge
    pop     %dx
    pop     %ax
    ljmp    *%cs:receive_previous

    .section .data.receive_handler, "aw"
    .globl receive_uart_base, receive_previous
receive_uart_base:
    .word   0
receive_previous:                       # offset, then segment
    .word   0, 0
