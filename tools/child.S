# The start of a helper's child program.
    .code16

# uint16_t run_child(const char* path, const void* parameter_block)
# Starts the program (int 21h AH=4Bh AL=0) and returns 0 when it ran, else
# DOS's error code. DOS before 5 keeps neither the stack nor the segment
# registers across the call, so they are put back from CS. Called by -m16
# code with register arguments (-mregparm=3): the path in EAX, the
# parameter block in EDX.
    .section .text.run_child, "ax"
    .globl run_child
run_child:
    push    %ebp
    push    %ebx
    push    %esi
    push    %edi
    mov     %edx, %ebx
    mov     %eax, %edx
    mov     %esp, %cs:saved_esp
    mov     %ss, %cs:saved_ss
    mov     $0x4B00, %ax
    int     $0x21
    cli
    mov     %cs:saved_ss, %ss
    mov     %cs:saved_esp, %esp
    sti
    mov     %cs, %cx
    mov     %cx, %ds
    mov     %cx, %es
    jc      .Lnot_started
    xor     %ax, %ax
.Lnot_started:
    movzwl  %ax, %eax
    pop     %edi
    pop     %esi
    pop     %ebx
    pop     %ebp
    retl

    .section .data.run_child, "aw"
saved_esp:
    .long   0
saved_ss:
    .word   0
