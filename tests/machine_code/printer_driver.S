# A resident program's handler of IRQ 7 (a printer port's acknowledge), as
# the machine-code tier places it in memory. It lets other interrupts in
# with sti and works a while before its own end of interrupt, so that the
# serial line's interrupts arrive while IRQ 7 is in service. It counts its
# calls and the calls that came while one was still at work, which only an
# end of interrupt meant for IRQ 7 can let through. Asked to, it masks IRQ 7
# before its end of interrupt, as a spooler with nothing left to print does. Its words lie at fixed offsets after the first jump (PrinterDriver
# in host_driver.h reads them).
#include "pc/pic_registers.h"

    .code16
    .text
    .globl _start
_start:
    jmp     serve
    .balign 2
calls:          .word 0                 # offset 2: times entered
reentered:      .word 0                 # offset 4: times entered while at work
work:           .word 300               # offset 6: rounds of work before the end of interrupt
mask_when_done: .word 0                 # offset 8: nonzero: masks IRQ 7 when done
at_work:        .word 0                 # offset 10: calls at work now
work_loop:      .word .Lwork            # offset 12: where the work is done

    .set    IRQ7, 0x80
serve:
    push    %ax
    push    %cx
    incw    %cs:calls
    cmpw    $0, %cs:at_work
    je      .Lalone
    incw    %cs:reentered
.Lalone:
    incw    %cs:at_work
    sti
    mov     %cs:work, %cx
.Lwork:
    loop    .Lwork
    cli
    decw    %cs:at_work
    cmpw    $0, %cs:mask_when_done
    je      .Lacknowledge
    in      $pic_mask, %al
    or      $IRQ7, %al
    out     %al, $pic_mask
.Lacknowledge:
    mov     $pic_end_of_interrupt, %al
    out     %al, $pic_command
    pop     %cx
    pop     %ax
    iret
