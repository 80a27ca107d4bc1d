/*
 * Turns a drawing callback into an SVG, PNG or PDF file. WritePicture records the drawing
 * operations once and replays them into an SVG canvas, which either is the result or supplies the
 * extent for Cairo. Render then replays the same operations onto a Cairo surface and collects the
 * encoded file in memory, so the target path is touched only after rendering has succeeded.
 */
#include "display/picture_file.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "display/cairo_canvas.h"
#include "display/recording_canvas.h"
#include "display/svg_canvas.h"
#include "platform/text_output.h"
#include "tavrin_version.h"

namespace tavrin {
namespace {

// Cairo may deliver the output in several pieces, so each is added to the string behind closure.
// That string must outlive the surface.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Renders the operations onto a Cairo surface of the extent and returns the file's bytes.
bool Render(const std::vector<RecordingCanvas::Op>& ops, PageRect extent, PictureFormat format, std::string& bytes,
            std::string* error) {
  // Page y points up, so the height is top minus bottom.
  const double wUnits = extent.right - extent.left, hUnits = extent.top - extent.bottom;
  double scale = 0.0;
  cairo_surface_t* surface = nullptr;
  if (format == PictureFormat::Png) {
    // An inch is 254 units, so a width of 2100 units (210 mm) becomes 1654 pixels after rounding
    // up.
    scale = kPngDotsPerInch / 254.0;  // pixels per 0.1 mm
    const int w = std::max(1, static_cast<int>(std::ceil(wUnits * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(hUnits * scale)));
    if (w > 20000 || h > 20000) {
      if (error) *error = Printf("the picture is too large for a PNG (%d x %d pixels)", w, h);
      return false;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  } else {
    scale = 72.0 / 254.0;  // points per 0.1 mm
    surface = cairo_pdf_surface_create_for_stream(Append, &bytes, wUnits * scale, hUnits * scale);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, (std::string("Tavrin ") + kVersion).c_str());
  }
  // Cairo reports a failed creation through the status of the returned surface, not through a null
  // pointer, and that surface is still to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // A new RGB24 image starts out black, so the page is painted white first.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  {
    CairoCanvas canvas(cr, extent, scale);
    Replay(ops, canvas);
  }
  // A Cairo context keeps its first error, so one check after the replay covers the drawing; it
  // must be read before the context is destroyed.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_status_t status = drawn;
  if (status == CAIRO_STATUS_SUCCESS) {
    if (format == PictureFormat::Png) {
      cairo_surface_flush(surface);
      status = cairo_surface_write_to_png_stream(surface, Append, &bytes);
    } else {
      cairo_surface_finish(surface);  // completes the PDF stream
      status = cairo_surface_status(surface);
    }
  }
  const bool ok = status == CAIRO_STATUS_SUCCESS;
  if (!ok && error) *error = cairo_status_to_string(status);
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // non-ASCII characters can have.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == ".svg") return PictureFormat::Svg;
  if (ext == ".png") return PictureFormat::Png;
  if (ext == ".pdf") return PictureFormat::Pdf;
  return std::nullopt;
}

bool WritePicture(const std::filesystem::path& path, const std::function<bool(Canvas&)>& draw, std::string* error) {
  const auto format = PictureFormatOf(path);
  if (!format) {
    if (error) *error = "the picture's name must end in .svg, .png or .pdf";
    return false;
  }
  RecordingCanvas recording;
  if (!draw(recording)) return false;
  // Also needed for PNG and PDF, whose size comes from this canvas's extent.
  SvgCanvas svg;
  Replay(recording.ops, svg);
  if (*format == PictureFormat::Svg) return svg.Save(path, error);
  std::string bytes;
  if (!Render(recording.ops, svg.Extent(), *format, bytes, error)) return false;
  return SaveFileAtomically(path, bytes, error);
}

}  // namespace tavrin
