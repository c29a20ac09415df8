// The picture decoders that need libraries beyond libpng (libjpeg-turbo, giflib, libtiff and
// libwebp, with what they bring) are built as a module of their own, veldor-pictures.so,
// which the program opens the first time it reads such a picture (picture_module.h): a start,
// a GROB or a PNG loads none of those libraries. This is what the module and the program
// share: the module's table of decoders and its one exported name, and the decoders' own
// calls, which the module's files define.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_rows.h"
#include "formats/picture_rows.h"

// A decoder of every frame of a GIF, as read_gif_frames.
using FramesDecoder = int16_t (*)(const uint8_t* bytes, size_t count, ImageFacts& facts,
                                  const GreyFrameReceiver& receiver, std::string* reason);

// The module's decoders. A module is taken only with the program's version and the table's
// and the shared records' sizes, so that one left from another build is refused, not called.
struct PictureDecoders {
    const char* version;
    size_t layout;
    PictureDecoder jpeg;
    PictureDecoder gif;
    FramesDecoder gif_frames;
    PictureDecoder tiff;
    PictureDecoder webp;
};

constexpr size_t PICTURE_DECODERS_LAYOUT =
    sizeof(PictureDecoders) * 1000000 + sizeof(ImageFacts) * 1000 + sizeof(GreyRowReceiver) + sizeof(GreyFrameReceiver);

// The module's file name, and the name of its one exported call, which answers its table.
constexpr char PICTURE_MODULE_FILE[] = "veldor-pictures.so";
constexpr char PICTURE_DECODERS_ENTRY[] = "veldor_picture_decoders";
extern "C" const PictureDecoders* veldor_picture_decoders();

// The decoders, as the read_*_bytes calls of the formats' headers describe them.
int16_t decode_jpeg_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                          std::string* reason);
int16_t decode_gif_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                         std::string* reason);
int16_t decode_gif_frames(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyFrameReceiver& receiver,
                          std::string* reason);
int16_t decode_tiff_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                          std::string* reason);
int16_t decode_webp_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                          std::string* reason);
