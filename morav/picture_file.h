// SPDX-License-Identifier: GPL-2.0-or-later
// The title's picture files: a 7-byte header (marker FD hex, load segment and offset words
// that morav never looks at, the data length word, all little-endian), then that many bytes
// of picture data copied unchanged to the start of a PictureBuffer.
//
// Invariants: nothing is ever written outside a buffer. A file is taken only whole: one
// that ends before its header or its data, or whose data would not fit the buffer, leaves
// the buffer untouched. Bytes after the data are ignored. Files are only read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.h"

namespace morav {

inline constexpr std::uint8_t kPictureMarker = 0xFD;
inline constexpr std::size_t kPictureHeaderBytes = 7;
// 28002 words: one 640 x 175 picture, 4 + 175 x 4 x 80 bytes.
inline constexpr std::size_t kPictureBufferBytes = 56004;
inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 175;

// Zero-filled when created.
using PictureBuffer = std::array<std::uint8_t, kPictureBufferBytes>;

// The most bytes a picture file can use: the header and the most data its length word can
// name. Bytes after them are never read.
inline constexpr std::size_t kPictureFileMostBytes = kPictureHeaderBytes + 0xFFFF;

inline constexpr std::string_view kUpperPictureName = "morav.lgt";
inline constexpr std::string_view kLowerPictureName = "morav.lgb";

struct PictureHeader {
  std::uint8_t marker = kPictureMarker;
  std::uint16_t load_segment = 0;
  std::uint16_t load_offset = 0;
  std::uint16_t data_length = 0;
};

enum class PictureRead { Loaded, EndsEarly, TooLarge };

// The file's bytes for picture data of at most 65535 bytes (a longer one is cut to that);
// the load segment and offset words are 0.
std::vector<std::uint8_t> picture_file_bytes(std::span<const std::uint8_t> data);

// The header of a file of at least kPictureHeaderBytes bytes.
PictureHeader read_picture_header(std::span<const std::uint8_t> file);

// Copies the file's data to the start of the buffer when the whole file is there and fits.
PictureRead read_picture(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer);

// The error a picture that was not loaded is reported with: 62 "Input past end" for a file
// that ends early (an empty one too), 5 "Illegal function call" for data too large.
int picture_read_error(PictureRead result);

// The line on standard error after the report of a picture that was not loaded, since the
// report names neither the file nor the folder: "the title picture morav.lgt is missing
// from /home/user", or for any other error "... in /home/user cannot be used: Input past
// end". An empty folder is the current folder, one the machine could not name.
std::string picture_failure_note(std::string_view name, std::string_view folder, int error);

// Reads the named file of the current directory into the buffer, no further than a picture
// file reaches (kPictureFileMostBytes). Every failure ends the program through fatal_stop,
// with picture_failure_note for standard error: the machine's file errors (53 for a missing
// file, 75 for anything but a plain file) or those of picture_read_error.
void load_picture(console::TextConsole& console, std::string_view name, PictureBuffer& buffer,
                  console::TextConsole::Location where = console::TextConsole::Location::current());

}  // namespace morav
