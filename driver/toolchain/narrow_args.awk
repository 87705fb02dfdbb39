# Arguments of 8 and 16 bits loaded in their short forms.  The compiler widens every
# argument narrower than 32 bits to 32 bits before a call (the i386 convention promotes
# them), with 32-bit moves and extensions that cost an operand-size prefix in real-mode
# code, and for a constant two bytes more.  The compiled callee reads only the bits of
# the parameter's own type and widens it again where it needs more, so the short form is
# enough; and the caller reads no argument register back after the call, as EAX, ECX
# and EDX belong to the callee (-fno-ipa-ra keeps the compiler from relying on a callee
# that leaves them alone).
#
# The parameter types come from the callee's mangled name; under -mregparm=3 the first
# three parameters of 32 bits or less are passed in EAX, EDX and ECX, in this order.
# Only direct calls and jumps to C++ functions outside any class (at file scope or in
# one of the namespaces below) are looked at, not clones whose parameters the optimiser
# has changed.  The load rewritten is the last write of the register before the call,
# in the same straight run of instructions, with nothing between that uses it.

BEGIN {
    split("12_GLOBAL__N_1 6planar 6packed 7display 3far 4bios 5block 2io 3vga 2ts 3dos 3seq 2gc 12any_register 8char_set", ns_list, " ")
    for (k in ns_list) namespace_ok[ns_list[k]] = 1
    reg_name[1] = "ax"; reg_name[2] = "dx"; reg_name[3] = "cx"
    low_byte["ax"] = "al"; low_byte["bx"] = "bl"; low_byte["cx"] = "cl"; low_byte["dx"] = "dl"
}

{ line[NR] = $0 }

# A length-prefixed source name at `p` of `s`: sets NAME and returns the position after
# it, or 0.
function read_name(s, p,    n) {
    n = 0
    while (substr(s, p, 1) ~ /[0-9]/) { n = n * 10 + substr(s, p, 1); p++ }
    if (n == 0) return 0
    NAME = substr(s, p - length(n "") , length(n "") + n)
    return p + n
}

# One parameter type at `p`: sets KIND (1 or 2: its width in bytes, 0: a 32-bit
# register's worth that is not narrow) and returns the position after it, or 0 when the
# type is not understood (nothing after it is looked at then).
function read_type(s, p,    c) {
    c = substr(s, p, 1)
    if (c ~ /[bcah]/) { KIND = 1; return p + 1 }
    if (c ~ /[st]/) { KIND = 2; return p + 1 }
    if (c ~ /[ijlm]/) { KIND = 0; return p + 1 }
    if (c ~ /[PRO]/) {
        p++
        while (substr(s, p, 1) ~ /[KV]/) p++
        c = substr(s, p, 1)
        if (c ~ /[vbcahstijlmxyfdw]/) { KIND = 0; return p + 1 }
        if (c ~ /[0-9]/) { p = read_name(s, p); KIND = 0; return p }
        if (c == "S") {
            p++
            while (substr(s, p, 1) ~ /[0-9A-Z]/) p++
            if (substr(s, p, 1) != "_") return 0
            KIND = 0; return p + 1
        }
        if (c == "N") {
            p++
            while (substr(s, p, 1) ~ /[0-9]/) { p = read_name(s, p); if (!p) return 0 }
            if (substr(s, p, 1) != "E") return 0
            KIND = 0; return p + 1
        }
        return 0
    }
    return 0
}

# The register parameters of `sym`: sets WIDTH[1..3] (1, 2 or 0) and returns how many
# are known.
function register_parameters(sym,    p, q, count) {
    if (sym ~ /\./) {
        if (sym !~ /\.lto_priv\.[0-9]+$/) return 0
        sub(/\.lto_priv\.[0-9]+$/, "", sym)
    }
    if (substr(sym, 1, 3) == "_ZN") {
        p = 4
        if (substr(sym, p, 1) !~ /[0-9]/) return 0
        for (;;) {
            q = read_name(sym, p)
            if (!q) return 0
            if (substr(sym, q, 1) == "E") break
            if (!(NAME in namespace_ok)) return 0
            p = q
        }
        p = q + 1
    } else if (substr(sym, 1, 3) == "_ZL") {
        p = read_name(sym, 4)
    } else if (substr(sym, 1, 2) == "_Z") {
        p = read_name(sym, 3)
    } else return 0
    if (!p || substr(sym, p, 1) == "I") return 0
    if (substr(sym, p) == "v") return 0
    count = 0
    while (count < 3 && p <= length(sym)) {
        p = read_type(sym, p)
        if (!p) break
        WIDTH[++count] = KIND
    }
    return count
}

# The short form of `insn`, the last write of %e<r> before a call whose parameter there
# is `width` bytes wide; "" when it has none, "-" when it is not needed at all.
function short_form(insn, r, width,    op, src, dst, n) {
    if (!match(insn, /^\t[a-z]+\t/)) return ""
    op = substr(insn, 2, RLENGTH - 2)
    rest = substr(insn, RLENGTH + 1)
    note = ""
    if (match(rest, /\t#.*$/)) { note = substr(rest, RSTART); rest = substr(rest, 1, RSTART - 1) }
    if (!match(rest, /, %e[a-d]x$/)) return ""
    dst = substr(rest, RSTART + 2); src = substr(rest, 1, RSTART - 1)
    if (dst != "%e" r) return ""
    if (op == "xorl" && src == "%e" r) return "\txorw\t%" r ", %" r note
    if (op == "movl") {
        if (src ~ /^\$-?[0-9]+$/) {
            n = substr(src, 2) + 0
            if (n < 0) n += 4294967296
            if (width == 1) return "\tmovb\t$" (n % 256) ", %" low_byte[r] note
            return "\tmovw\t$" (n % 65536) ", %" r note
        }
        if (src ~ /^%e([a-d]x|si|di|bp)$/) return "\tmovw\t%" substr(src, 3) ", %" r note
        if (src ~ /%/ || src ~ /^\$/) return ""
        return "\tmovw\t" src ", %" r note
    }
    if (src ~ ("%e?" r "|%" substr(r, 1, 1) "[lh]")) {
        # the register widened in place
        if ((op == "movzwl" || op == "movswl") && src == "%" r) return "-"
        if ((op == "movzbl" || op == "movsbl") && src == "%" low_byte[r] && width == 1) return "-"
        if (op == "movzbl" && src == "%" low_byte[r]) return "\tmovzbw\t" src ", %" r note
        if (op == "movsbl" && src == "%" low_byte[r]) return "\tmovsbw\t" src ", %" r note
        return ""
    }
    if (op == "movzwl" || op == "movswl") return "\tmovw\t" src ", %" r note
    if (op == "movzbl" || op == "movsbl") {
        if (width == 1) return "\tmovb\t" src ", %" low_byte[r] note
        return "\t" (op == "movzbl" ? "movzbw" : "movsbw") "\t" src ", %" r note
    }
    return ""
}

function names_register(text, r) {
    return text ~ ("%e" r "|%" r "|%" substr(r, 1, 1) "[lh]")
}

# Instructions that read or write EAX, ECX or EDX without naming them.
function implicit_use(t) {
    return t ~ /^\t(cwtl|cltd|cwtd|cbtw|[i]?mul[bwl]?\t[^,]*|[i]?div[bwl]?|lods[bwl]?|stos[bwl]?|movs[bwl]?|scas[bwl]?|cmps[bwl]?|xlatb?|[ls]ahf|pusha[wl]?|popa[wl]?|leave[wl]?|enter[wl]?|in[bwl]?|out[bwl]?|rep[a-z]*|loop[a-z]*|jcxz|jecxz|int|lret[wl]?|iret[wl]?)(\t| |;|$)/
}

END {
    for (i = 1; i <= NR; i++) {
        if (!match(line[i], /^\t(call|calll|jmp)\t_Z[A-Za-z0-9_.]+/)) continue
        sym = substr(line[i], 2, RLENGTH - 1)
        sub(/^[a-z]+\t/, "", sym)
        count = register_parameters(sym)
        # A call that returns nothing in registers may be one that returns a structure
        # through a pointer in EAX, which moves the parameters up by one register (the
        # name does not say which): then EAX is left alone, and EDX and ECX are narrowed
        # only where both readings make them narrow, to the wider of the two widths.
        returns_value = line[i] ~ /\*(call_value|sibcall_value)/
        for (k = 1; k <= count; k++) {
            width = WIDTH[k]
            if (!returns_value) width = k == 1 || !WIDTH[k - 1] ? 0 : (WIDTH[k] > WIDTH[k - 1] ? WIDTH[k] : WIDTH[k - 1])
            if (!width) continue
            r = reg_name[k]
            for (j = i - 1; j > 0 && j >= i - 16; j--) {
                t = line[j]
                if (t ~ /^\t\./ || t ~ /^\.L(BB|BE|VL)[0-9]+:/ || t == "") continue
                if (t !~ /^\t[a-z]/) break                      # a label, #APP or other text
                if (t ~ /^\t(j[a-z]*|call[lw]?|ret[lw]?)(\t|$)/ || implicit_use(t)) break
                if (!names_register(t, r)) continue
                s = short_form(t, r, width)
                if (s == "-") line[j] = ""
                else if (s != "") line[j] = s
                break
            }
        }
    }
    for (i = 1; i <= NR; i++) print line[i]
}
