# 16-bit moves that the compiler writes in their 32-bit forms, as its notes (-dp) name
# them, and addresses that have a 16-bit form, written in their 16-bit forms; every
# other line passes unchanged.
# A 16-bit move between registers, or of a constant or memory word into a register.
/\*movhi_internal\/[0-9]*$/{
    s/^\tmovl\t%e([a-d]x|si|di|bp), %e([a-d]x|si|di|bp)\t/\tmovw\t%\1, %\2\t/
    t
    s/^\tmovl\t([^%].*), %e([a-d]x|si|di|bp)\t#/\tmovw\t\1, %\2\t#/
}
# A byte widened to a 16-bit value.
/\*zero_extendqihi2\/[0-9]*$/s/^\tmovzbl\t(.*), %e([a-d]x|si|di|bp)\t#/\tmovzbw\t\1, %\2\t#/
# A memory operand based on BX, BP, SI or DI, or on BX or BP with SI or DI, in its
# 16-bit form: in real mode a 32-bit address that does not fault lies below 64 KB, so
# the 16-bit sum (taken modulo 64 KB) is the same address.  LEA computes a value,
# not an address, and keeps its 32 bits.  Each form keeps the default segment of the
# 32-bit one: SS where EBP is the base, DS otherwise.  So SI or DI with BX as the index
# may trade places (DS either way), but SI or DI with EBP as the index stays as it is:
# its 16-bit form, on BP, would address through SS instead of DS.
/\t# [0-9]+\t\[c=[0-9]+ l=[0-9]+\]/{
    /^\tlea/b
    s/\(%e(bx|bp|si|di)\)/(%\1)/g
    s/\(%e(bx|bp),%e(si|di)(,1)?\)/(%\1,%\2)/g
    s/\(%e(si|di),%ebx(,1)?\)/(%bx,%\1)/g
}
