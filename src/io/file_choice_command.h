#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace tavrin {

// A file dialog with its initial name, filter label and filter pattern.
inline FileChoice MakeFileChoice(std::string initialName, std::string_view filterLabel,
                                 std::string filterPattern) {
  FileChoice c;
  c.initialName = std::move(initialName);
  c.filterLabel = std::string(filterLabel);
  c.filterPattern = std::move(filterPattern);
  return c;
}

}  // namespace tavrin
