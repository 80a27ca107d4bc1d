/*
 * Sets the view link's program path from the current directory, or a bare relative name if that
 * lookup fails.
 */
#include "core/viewer_link_state.h"

#include <filesystem>

namespace tavrin {

ViewerLinks::ViewerLinks() {
  std::error_code ec;
  view.path = (std::filesystem::current_path(ec) / "Ombrascope").string();
}

}  // namespace tavrin
