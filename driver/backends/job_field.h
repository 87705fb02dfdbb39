/* A field of a job block at the offset the assembly reads it from. */
#pragma once

#define JOB_FIELD(type, field, offset) \
    static_assert(__builtin_offsetof(type, field) == (offset), #type "::" #field " is not where the assembly reads it")
