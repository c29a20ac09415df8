// What kind of calculator object a file holds: from a binary object's prologue, or from
// the first word of an object in the calculator's text form.
#pragma once
#include <cstddef>

// The kind, told from the file's first bytes (a few hundred are plenty).
struct CalculatorObject {
    bool grob;         // a graphics object, binary or text, that a load reads
    const char* kind;  // the kind in words: "a GROB", "a string", "a program", ...
};
CalculatorObject calculator_object_kind(const unsigned char* bytes, size_t count);
