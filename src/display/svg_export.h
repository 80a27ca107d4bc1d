#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/session.h"
#include "display/paint.h"

namespace tavrin {

// Pictures of the view written as SVG files by the paint routine, each with its own display mode
// (and axes) set on the paint's copy; the session is only read. Each returns false (with *error)
// when the file cannot be written; a previous file of that name is then left as it was.

// What the view shows in `displayMode` (0, 3, 4, 5 or 6).
bool WritePlotSvg(const Session& s, DisplayMode displayMode, const std::filesystem::path& path, std::string* error = nullptr,
                  const PaintContext& ctx = {});
// The same as a picture file of the name's format (.svg, .png or .pdf).
bool WritePlotPicture(const Session& s, DisplayMode displayMode, const std::filesystem::path& path,
                      std::string* error = nullptr, const PaintContext& ctx = {});
// The dispersion plot with the theoretical curve and its RMSE when one has been computed.
bool WriteDispersionSvg(const Session& s, const std::filesystem::path& path, std::string* error = nullptr);
// The current velocity model.
bool WriteModelSvg(const Session& s, const std::filesystem::path& path, std::string* error = nullptr);

// The pictures of a finished 1D analysis beside its result, on axes fitted to the data:
// STEM_dispersion.svg (observed and theoretical curve; the weights are left to the result file)
// and STEM_model.svg (the profile). The session's own axes stay as they are.
// Returns the files written; *error tells what could not be written.
std::vector<std::filesystem::path> WriteAnalysisPictures(const Session& s, const std::filesystem::path& folder,
                                                         const std::string& stem, std::string* error = nullptr);

}  // namespace tavrin
