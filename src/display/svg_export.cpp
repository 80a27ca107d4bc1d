#include "display/svg_export.h"

#include "display/svg_canvas.h"

namespace tavrin {

bool WritePlotSvg(Session& s, int displayMode, const std::filesystem::path& path, std::string* error,
                  const PaintContext& ctx) {
  const int savedMode = s.view.displayMode;
  const int savedPrinting = s.scales.isPrinting;
  s.view.displayMode = displayMode;
  s.scales.isPrinting = 1;
  SvgCanvas svg;
  Paint(s, svg, ctx);
  s.view.displayMode = savedMode;
  s.scales.isPrinting = savedPrinting;
  return svg.Save(path, error);
}

bool WriteDispersionSvg(Session& s, const std::filesystem::path& path, std::string* error) {
  const int savedTheory = s.view.showTheory;
  s.view.showTheory = 1;
  const bool ok = WritePlotSvg(s, 3, path, error);
  s.view.showTheory = savedTheory;
  return ok;
}

bool WriteModelSvg(Session& s, const std::filesystem::path& path, std::string* error) {
  return WritePlotSvg(s, 4, path, error);
}

}  // namespace tavrin
