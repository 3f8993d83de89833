# Entry of every .COM: DOS jumps here at offset 100h with CS = DS = ES = SS.
# Everything up to the CPU check is 8086 code, so an older CPU gets a message
# instead of a crash on the 32-bit instructions that -m16 code is made of.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    # The program segment prefix says where the memory DOS gave ends. Not
    # every DOS lowers SP to a block smaller than a segment (DOSBox leaves it
    # at FFFEh), so the stack moves to the top of the block before anything
    # is pushed: the CPU check's flags and a refusal's DOS calls would
    # otherwise land in memory that belongs to whatever lies above. BX keeps
    # the block's size in paragraphs for the memory check.
    mov     0x02, %bx
    mov     %cs, %ax
    sub     %ax, %bx
    cmp     $0x1000, %bx
    jae     .Lwhole_segment
    mov     %bx, %ax
    mov     $4, %cl
    shl     %cl, %ax
    sub     $2, %ax
    mov     %ax, %sp
.Lwhole_segment:

    # An 8086 or 80186 keeps flag bits 12-15 set; a 286 in real mode keeps
    # bits 12-14 clear. Only a 386 or later lets both be changed.
    pushf
    pop     %ax
    mov     %ax, %cx
    and     $0x0FFF, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    and     $0xF000, %ax
    cmp     $0xF000, %ax
    je      .Lold_cpu
    mov     %cx, %ax
    or      $0x7000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    push    %cx
    popf
    test    $0x7000, %ax
    jz      .Lold_cpu

    # The image, its data and a 4 KB stack must fit in the block.
    cmp     $__paragraphs_needed, %bx
    jb      .Lno_memory

    # A .COM starts in memory as the previous program left it.
    mov     $__bss_start, %di
    mov     $__bss_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
    # -m16 code addresses the stack through ESP.
    movzwl  %sp, %esp
    calll   start_program

.Lold_cpu:
    mov     $.Lold_cpu_message, %dx
    jmp     .Lrefuse
.Lno_memory:
    mov     $.Lno_memory_message, %dx
.Lrefuse:
    mov     $0x09, %ah
    int     $0x21
    int     $0x20

.Lold_cpu_message:
    .ascii  "Requires a 386 or later\r\n$"
.Lno_memory_message:
    .ascii  "Not enough memory\r\n$"
