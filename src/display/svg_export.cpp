/*
 * Writes plots of a session to picture files without changing the session. Each function prepares
 * its own display state, adjusts the mode and view in it, and has Paint draw it on a canvas that
 * is then saved. The analysis export also fits the axes first, and carries those of the curves
 * over to the model.
 */
#include "display/svg_export.h"

#include "display/axis_fit.h"
#include "display/picture_file.h"
#include "display/svg_canvas.h"

namespace tavrin {

namespace {

ShownData ShownIn(const Session& s, DisplayMode displayMode) {
  ShownData shown(s);
  shown.view.displayMode = displayMode;
  return shown;
}

// Paints with the default context; callers that have a context of their own paint directly
// instead.
bool SaveSvg(const Session& s, ShownData& shown, const std::filesystem::path& path, std::string* error) {
  SvgCanvas svg;
  Paint(s, shown, svg);
  return svg.Save(path, error);
}

}  // namespace

bool WritePlotSvg(const Session& s, DisplayMode displayMode, const std::filesystem::path& path, std::string* error,
                  const PaintContext& ctx) {
  ShownData shown = ShownIn(s, displayMode);
  SvgCanvas svg;
  Paint(s, shown, svg, ctx);
  return svg.Save(path, error);
}

bool WritePlotPicture(const Session& s, DisplayMode displayMode, const std::filesystem::path& path,
                      std::string* error, const PaintContext& ctx) {
  ShownData shown = ShownIn(s, displayMode);
  // The callback reports success every time, so a false result comes from WritePicture itself.
  return WritePicture(path, [&](Canvas& c) { Paint(s, shown, c, ctx); return true; }, error);
}

bool WriteDispersionSvg(const Session& s, const std::filesystem::path& path, std::string* error) {
  ShownData shown = ShownIn(s, DisplayMode::kCurves);
  shown.view.showTheory = 1;
  return SaveSvg(s, shown, path, error);
}

bool WriteModelSvg(const Session& s, const std::filesystem::path& path, std::string* error) {
  return WritePlotSvg(s, DisplayMode::kModel, path, error);
}

// The two pictures are independent: if one fails, the other is still tried. The result lists the
// files actually written, so *error can be set although the list is not empty; after two failures
// it holds the model's message.
std::vector<std::filesystem::path> WriteAnalysisPictures(const Session& s, const std::filesystem::path& folder,
                                                         const std::string& stem, std::string* error) {
  std::vector<std::filesystem::path> written;
  std::string why;
  ShownData curves = ShownIn(s, DisplayMode::kCurves);
  curves.view.showTheory = 1;
  curves.view.plotQuality = 0;
  FitAxesToData(s, DisplayMode::kCurves, curves.axes, curves.scales);
  const auto curvesFile = folder / (stem + "_dispersion.svg");
  if (SaveSvg(s, curves, curvesFile, &why)) written.push_back(curvesFile);
  else if (error) *error = curvesFile.string() + ": " + why;
  // The model is drawn on the axes fitted so far, its own block fitted as well.
  ShownData model = ShownIn(s, DisplayMode::kModel);
  model.view.plotQuality = 0;
  // Copy before fitting, or the copy would overwrite the model's own fit.
  model.axes = curves.axes;
  model.scales = curves.scales;
  FitAxesToData(s, DisplayMode::kModel, model.axes, model.scales);
  const auto modelFile = folder / (stem + "_model.svg");
  if (SaveSvg(s, model, modelFile, &why)) written.push_back(modelFile);
  else if (error) *error = modelFile.string() + ": " + why;
  return written;
}

}  // namespace tavrin
