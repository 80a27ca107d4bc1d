#include "display/svg_export.h"

#include "display/axis_fit.h"
#include "display/picture_file.h"
#include "display/svg_canvas.h"

namespace tavrin {

bool WritePlotSvg(Session& s, DisplayMode displayMode, const std::filesystem::path& path, std::string* error,
                  const PaintContext& ctx) {
  const DisplayMode savedMode = s.view.displayMode;
  s.view.displayMode = displayMode;
  SvgCanvas svg;
  Paint(s, svg, ctx);
  s.view.displayMode = savedMode;
  return svg.Save(path, error);
}

bool WritePlotPicture(Session& s, DisplayMode displayMode, const std::filesystem::path& path, std::string* error,
                      const PaintContext& ctx) {
  const DisplayMode savedMode = s.view.displayMode;
  s.view.displayMode = displayMode;
  const bool ok = WritePicture(path, [&](Canvas& c) { Paint(s, c, ctx); return true; }, error);
  s.view.displayMode = savedMode;
  return ok;
}

bool WriteDispersionSvg(Session& s, const std::filesystem::path& path, std::string* error) {
  const int savedTheory = s.view.showTheory;
  s.view.showTheory = 1;
  const bool ok = WritePlotSvg(s, DisplayMode::kCurves, path, error);
  s.view.showTheory = savedTheory;
  return ok;
}

bool WriteModelSvg(Session& s, const std::filesystem::path& path, std::string* error) {
  return WritePlotSvg(s, DisplayMode::kModel, path, error);
}

std::vector<std::filesystem::path> WriteAnalysisPictures(Session& s, const std::filesystem::path& folder,
                                                         const std::string& stem, std::string* error) {
  const AxisSettings savedAxes = s.axes;
  const PlotScales savedScales = s.scales;
  const int savedQuality = s.view.plotQuality;
  std::vector<std::filesystem::path> written;
  std::string why;
  s.view.plotQuality = 0;
  FitAxesToData(s, DisplayMode::kCurves);
  const auto curves = folder / (stem + "_dispersion.svg");
  if (WriteDispersionSvg(s, curves, &why)) written.push_back(curves);
  else if (error) *error = curves.string() + ": " + why;
  FitAxesToData(s, DisplayMode::kModel);
  const auto model = folder / (stem + "_model.svg");
  if (WriteModelSvg(s, model, &why)) written.push_back(model);
  else if (error) *error = model.string() + ": " + why;
  s.axes = savedAxes;
  s.scales = savedScales;
  s.view.plotQuality = savedQuality;
  return written;
}

}  // namespace tavrin
