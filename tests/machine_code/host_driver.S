# A host's interrupt-driven driver for one COM port, as the machine-code
# tier places it in memory: it serves every cause its UART reports until the
# UART reports none, counts what it got, and acknowledges the 8259. Asked
# to, it holds the caller off once its receive buffer is full by dropping
# RTS from its handler, as a driver with hardware flow control does. Its
# words lie at fixed offsets after the first jump (HostDriver in
# host_driver.h reads them).
    .code16
    .text
    .globl _start
_start:
    jmp     serve
    .balign 2
base:           .word 0x2F8             # offset 2: the UART's base address
calls:          .word 0                 # offset 4: times entered
received:       .word 0                 # offset 6: bytes taken
transmit_ready: .word 0                 # offset 8: transmit-ready interrupts
last_byte:      .word 0                 # offset 10: the last byte taken
full_after:     .word 0                 # offset 12: bytes that fill its buffer; 0: never full

    .set    IIR, 2
    .set    MCR, 4
    .set    RTS, 0x02
    .set    LSR, 5
    .set    MSR, 6
serve:
    push    %ax
    push    %dx
    incw    %cs:calls
.Lnext_cause:
    mov     %cs:base, %dx
    add     $IIR, %dx
    in      %dx, %al
    test    $1, %al                     # no interrupt pending
    jnz     .Ldone
    cmp     $4, %al
    je      .Lreceived
    cmp     $2, %al
    je      .Ltransmit_ready
    cmp     $6, %al
    je      .Lline_status
    add     $MSR - IIR, %dx             # modem status changed
    in      %dx, %al
    jmp     .Lnext_cause
.Lline_status:
    add     $LSR - IIR, %dx
    in      %dx, %al
    jmp     .Lnext_cause
.Lreceived:
    sub     $IIR, %dx
    in      %dx, %al
    movb    %al, %cs:last_byte
    incw    %cs:received
    mov     %cs:received, %ax
    cmp     %cs:full_after, %ax
    jne     .Lnext_cause
    add     $MCR, %dx                   # full: RTS off
    in      %dx, %al
    and     $~RTS, %al
    out     %al, %dx
    jmp     .Lnext_cause
.Ltransmit_ready:
    incw    %cs:transmit_ready
    jmp     .Lnext_cause
.Ldone:
    mov     $0x20, %al
    out     %al, $0x20
    pop     %dx
    pop     %ax
    iret
