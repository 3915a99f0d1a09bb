// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/picture_file.h"

#include <algorithm>

#include "console/errors.h"

namespace morav {

namespace {

// Turns picture data into the bytes of a picture file and back, and loads a title picture or ends
// the program. load_picture reads the file, read_picture checks its lengths and copies the data,
// and picture_read_error turns the outcome into an error number. Errors from the device and from
// the contents thus meet in one number, reported in one place.
void put_word(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
  bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

// Low byte first: C4 DA hex reads as DAC4 hex, 56004. The caller makes sure that at + 1 is inside
// the bytes.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::vector<std::uint8_t> picture_file_bytes(std::span<const std::uint8_t> data) {
  // Limited before the cast, which would turn 65536 into 0.
  const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(data.size(), 0xFFFF));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kPictureHeaderBytes + length);
  bytes.push_back(kPictureMarker);
  put_word(bytes, 0);
  put_word(bytes, 0);
  put_word(bytes, length);
  bytes.insert(bytes.end(), data.begin(), data.begin() + length);
  return bytes;
}

PictureHeader read_picture_header(std::span<const std::uint8_t> file) {
  return {file[0], word_at(file, 1), word_at(file, 3), word_at(file, 5)};
}

PictureRead read_picture(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer) {
  if (file.size() < kPictureHeaderBytes) return PictureRead::EndsEarly;
  const std::size_t length = read_picture_header(file).data_length;
  // The check above keeps this subtraction from wrapping round. A length of 100 needs a file of
  // 107 bytes.
  if (file.size() - kPictureHeaderBytes < length) return PictureRead::EndsEarly;
  // Tested second, so a file that is both cut off and too large counts as ending early.
  if (length > buffer.size()) return PictureRead::TooLarge;
  const auto data = file.subspan(kPictureHeaderBytes, length);
  std::copy(data.begin(), data.end(), buffer.begin());
  return PictureRead::Loaded;
}

std::string picture_failure_note(std::string_view name, std::string_view folder, int error) {
  const std::string place = folder.empty() ? "the current folder" : std::string(folder);
  const std::string picture = "the title picture " + std::string(name);
  if (error == console::error::kFileNotFound) return picture + " is missing from " + place;
  return picture + " in " + place +
         " cannot be used: " + std::string(console::error_message(error));
}

int picture_read_error(PictureRead result) {
  switch (result) {
    case PictureRead::Loaded: return 0;
    case PictureRead::EndsEarly: return console::error::kInputPastEnd;
    case PictureRead::TooLarge: return console::error::kIllegalFunctionCall;
  }
  // Reached only by a value outside the enumerators.
  return console::error::kIllegalFunctionCall;
}

void load_picture(console::TextConsole& console, std::string_view name, PictureBuffer& buffer,
                  console::TextConsole::Location where) {
  std::vector<std::uint8_t> file;
  int failure = 0;
  try {
    file = console.read_file(name, kPictureFileMostBytes);
  } catch (const console::DeviceError& error) {
    failure = error.number;
  }
  // Skipped after a failed read: the file is still empty then, and EndsEarly would replace the
  // real cause.
  if (failure == 0) failure = picture_read_error(read_picture(file, buffer));
  if (failure != 0)
    console.fatal_stop(failure, picture_failure_note(name, console.current_folder(), failure),
                       where);
}

}  // namespace morav
