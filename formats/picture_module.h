// The program's side of the picture decoders' module (picture_decoders.h): opened the first
// time a JPEG, GIF, TIFF or WebP is read, from where the program's files are (beside the
// program, or where an installation keeps the editor), never from a folder that the input or
// the current folder chooses; it stays open for the rest of the run.
#pragma once
#include <string>

#include "formats/picture_decoders.h"

// The module's decoders, or nullptr when they cannot be had, with the reason in *why when
// asked (the module not found, a library it needs missing, a module of another build).
const PictureDecoders* picture_decoders(std::string* why = nullptr);

// A read of a picture of the kind named ("JPEG") without the module: GROB_REFUSED, the
// reason "cannot read JPEG pictures: " and why kept when there is a place for it.
int16_t refuse_without_decoders(std::string* reason, const char* kind, const std::string& why);
