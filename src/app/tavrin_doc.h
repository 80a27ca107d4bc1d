#pragma once

#include <QString>

namespace tavrin {

// The toolkit's document: it holds no analysis data, only the page size the view scrolls over
// and the name shown in the title bar.
class CTavrinDoc {
 public:
  static constexpr int kPageWidth = 16000;   // 0.1 mm units
  static constexpr int kPageHeight = 16000;

  QString title = QStringLiteral("Untitled");
};

}  // namespace tavrin
