#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/canvas.h"

namespace tavrin {

// Picture files of a drawing: SVG written by the program, PNG and PDF rendered by Cairo from
// the same drawing operations, at the drawing's true size (PNG at 200 dots per inch).
enum class PictureFormat { Svg, Png, Pdf };

// The format a file name asks for by its extension (any case); nothing for another extension.
std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& path);

// Runs `draw` once and writes what it drew to `path` in the format of its extension, replacing
// the file only once the new one is complete. False (with *error) when the extension is not
// .svg, .png or .pdf or the file cannot be written, and false without writing anything when
// `draw` returns false (it says why itself).
bool WritePicture(const std::filesystem::path& path, const std::function<bool(Canvas&)>& draw,
                  std::string* error = nullptr);

inline constexpr double kPngDotsPerInch = 200.0;

}  // namespace tavrin
