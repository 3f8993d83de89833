# CLKSHIM's int 21h hook.
#
# DOSBox's int 21h AH=2Dh answers success but leaves its clock alone. The
# hook keeps a clock of its own instead: an offset in seconds from DOS's clock,
# so that the kept time runs on with the real one. AH=2Dh checks the time as
# DOS does, records it and moves the offset; AH=2Ch gives DOS's time moved by
# the offset (the hundredths are DOS's own). Every other call goes on to DOS.
# The hook runs on its caller's stack with its caller's DS: it reaches its
# data through CS.
    .code16
    .set    SECONDS_PER_DAY, 86400
    .set    RECORDED_SETS, 8

    .section .text.clock_int21, "ax"
    .globl clock_int21
clock_int21:
    cmp     $0x2C, %ah
    je      .Lget_time
    cmp     $0x2D, %ah
    je      .Lset_time
    ljmp    *%cs:previous_int21

# CH hours, CL minutes, DH seconds, DL hundredths.
.Lget_time:
    pushf
    lcall   *%cs:previous_int21
    push    %eax
    call    seconds_of_day
    add     %cs:clock_offset, %eax
    call    time_of_day
    pop     %eax
    iret

.Lset_time:
    cmp     $23, %ch
    ja      .Lrefuse
    cmp     $59, %cl
    ja      .Lrefuse
    cmp     $59, %dh
    ja      .Lrefuse
    cmp     $99, %dl
    ja      .Lrefuse
    push    %eax
    push    %ebx
    push    %ecx
    push    %edx
    call    record_set
    call    seconds_of_day
    mov     %eax, %ebx                  # the time wanted
    mov     $0x2C, %ah
    pushf
    lcall   *%cs:previous_int21         # DOS's own time
    call    seconds_of_day
    xor     %edx, %edx
    mov     $SECONDS_PER_DAY, %ecx
    div     %ecx                        # within one day, as the wanted time is
    sub     %edx, %ebx
    jns     .Lkeep_offset
    add     $SECONDS_PER_DAY, %ebx
.Lkeep_offset:
    mov     %ebx, %cs:clock_offset
    pop     %edx
    pop     %ecx
    pop     %ebx
    pop     %eax
    mov     $0, %al
    iret
.Lrefuse:
    mov     $0xFF, %al
    iret

# The time in CX and DX as seconds since midnight, in EAX. DOSBox's clock may
# show hours above 23: they count on as they are. Keeps all else.
seconds_of_day:
    push    %edx
    movzbl  %dh, %edx
    push    %edx                        # seconds
    movzbl  %ch, %eax
    imul    $60, %eax, %eax
    movzbl  %cl, %edx
    add     %edx, %eax
    imul    $60, %eax, %eax
    pop     %edx
    add     %edx, %eax
    pop     %edx
    ret

# Seconds in EAX (any number of days) back to CH, CL and DH; DL and the upper
# half of ECX are kept.
time_of_day:
    push    %ebx
    push    %edx
    xor     %edx, %edx
    mov     $SECONDS_PER_DAY, %ebx
    div     %ebx
    mov     %edx, %eax                  # seconds into the day
    xor     %edx, %edx
    mov     $60, %ebx
    div     %ebx
    push    %dx                         # seconds
    xor     %edx, %edx
    div     %ebx
    mov     %al, %ch                    # hours
    mov     %dl, %cl                    # minutes
    pop     %bx
    pop     %edx
    mov     %bl, %dh
    pop     %ebx
    ret

# Keeps the first RECORDED_SETS times set, in dos::Time order; counts them all.
record_set:
    push    %bx
    mov     %cs:clock_sets, %bx
    cmp     $RECORDED_SETS, %bx
    jae     .Lcounted
    shl     $2, %bx
    mov     %ch, %cs:clock_set_times(%bx)
    mov     %cl, %cs:clock_set_times + 1(%bx)
    mov     %dh, %cs:clock_set_times + 2(%bx)
    mov     %dl, %cs:clock_set_times + 3(%bx)
.Lcounted:
    incw    %cs:clock_sets
    pop     %bx
    ret

    .section .data.clock_shim, "aw"
    .globl previous_int21, clock_offset, clock_sets, clock_set_times, clock_set_capacity
previous_int21:
    .long   0
clock_offset:
    .long   0
clock_sets:
    .word   0
clock_set_times:
    .fill   4 * RECORDED_SETS, 1, 0
clock_set_capacity:
    .word   RECORDED_SETS
