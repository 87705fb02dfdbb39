# 16-bit moves that the compiler writes in their 32-bit forms, as its notes (-dp) name
# them, written in their 16-bit forms; every other line passes unchanged.
# A 16-bit move between registers, or of a constant or memory word into a register.
/\*movhi_internal\/[0-9]*$/{
    s/^\tmovl\t%e([a-d]x|si|di|bp), %e([a-d]x|si|di|bp)\t/\tmovw\t%\1, %\2\t/
    t
    s/^\tmovl\t([^%].*), %e([a-d]x|si|di|bp)\t#/\tmovw\t\1, %\2\t#/
}
# A byte widened to a 16-bit value.
/\*zero_extendqihi2\/[0-9]*$/s/^\tmovzbl\t(.*), %e([a-d]x|si|di|bp)\t#/\tmovzbw\t\1, %\2\t#/
