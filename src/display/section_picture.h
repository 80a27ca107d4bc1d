#pragma once

// The velocity section of a 2D analysis drawn by this program itself, for the desktop's
// section view, its print and PDF, and the CLI's pictures. It shows the cells and the 20 colour
// levels that the section-plotter file is built from (BuildSectionPlot), so the picture and the
// plotter agree: each cell filled with the colour of its level, a colour bar with the levels in
// m/s, distance along the line across and elevation (topography applied) or depth down, the
// curves' midpoints on the surface, the boreholes' N-values (and a PS log) beside their
// positions, the line id and the title. Aspect and vertical exaggeration are written under the
// section. Page units (0.1 mm, y up), the section's frame at a fixed place on the page.
#include <string>
#include <vector>

#include "core/session.h"
#include "display/clip_canvas.h"
#include "display/section_output.h"
#include "platform/canvas.h"

namespace tavrin {

struct SectionPictureOptions {
  bool depthAxis = false;  // depth below the surface down instead of elevation up
  // Vertical exaggeration (vertical scale / horizontal scale); 0: the smallest round value
  // (1, 2, 5, 10 ...) that gives the section a readable height.
  double verticalExaggeration = 0.0;
  int japanese = 0;  // texts of the Japanese interface
  // Line id written after the title when no guided procedure gave one (the CLI: the file's name).
  std::string lineId;
  // A PS log drawn as a column beside the section at this position (m); only when the session
  // holds a loaded log and psPosition is a number.
  double psPosition = 0.0;
  bool showPs = false;
  // The second picture of an uncertain section: these values (the relative width of each cell's
  // 5-95 % band, column k and layer l at k * layers + l; NaN: no band) instead of the velocities,
  // with a colour scale of their own in per cent.
  const std::vector<float>* bandWidth = nullptr;
};

// Where things were put, for the view's page size and for tests.
struct SectionPictureLayout {
  PageRect frame;                 // the section's frame; every cell lies inside it
  PageRect page;                  // everything drawn
  double xStart = 0, xEnd = 0;    // m along the line at the frame's left and right edges
  double yTop = 0, yBottom = 0;   // m of elevation (or depth) at the frame's top and bottom edges
  double unitsPerMetreX = 0;      // page units per m across
  double unitsPerMetreY = 0;      // page units per m down
  double verticalExaggeration = 1;
  double xTick = 0, yTick = 0;    // m between labelled ticks
};

// The colour of level m (0 .. 19) of the plot: level 0 (below every value) grey, levels 1 .. 19
// along a perceptual scale from dark (slow) to bright (fast): black-purple, red, orange, yellow.
Colour SectionLevelColour(int level);
// The level of a value (km/s): the largest m with colourLevel[m] <= value (0 when none).
int SectionLevelOf(const SectionPlotPanel& panel, float valueKmS);

// True when there is a section to draw: a 2D analysis with a model (what "Show 2D velocity
// model" needs).
bool SectionPictureEnabled(const Session& s);

// The relative width (p95 - p05) / median of every cell's band from the session's last 2D
// "Uncertainty" run, in the cell order of SectionPictureOptions::bandWidth; false (and `widths`
// empty) when there is none or the section has changed since.
bool SectionBandWidths(const Session& s, std::vector<float>& widths);

// Draws the section of s.section. Returns 0, or -1 (nothing drawn, *error says why) when the
// section cannot be shown, for the reasons BuildSectionPlot gives. *layout, when given, receives
// the geometry. With options.bandWidth, draws that picture, or -1 when it does not fit the section.
int DrawSectionPicture(const Session& s, Canvas& c, const SectionPictureOptions& options = {},
                       SectionPictureLayout* layout = nullptr, std::string* error = nullptr);

}  // namespace tavrin
