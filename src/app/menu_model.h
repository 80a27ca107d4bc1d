#pragma once

#include <string>
#include <vector>

namespace tavrin {

// One entry of a menu bar as the program defines it: a command with its id, a submenu or a
// separator. Texts keep the toolkit's conventions: '&' before the mnemonic letter, a tab before
// the accelerator text.
struct MenuNode {
  enum class Kind { Command, Submenu, Separator };
  Kind kind = Kind::Command;
  int id = 0;  // a command's id; kRecentFilesMenu marks the submenu the frame fills
  std::string text;
  std::vector<MenuNode> children;
};

inline constexpr int kRecentFilesMenu = -1;

// The English or the Japanese menu bar. They hold the same commands except that only the English
// one has the numerical-experiment menu "Other" and only the Japanese one four extra commands.
std::vector<MenuNode> MenuBar(bool japanese);

// Every command id of a bar, in menu order (submenus included, separators left out).
std::vector<int> MenuCommandIds(const std::vector<MenuNode>& bar);
// The text of command `id`, or empty when the bar does not hold it.
std::string MenuText(const std::vector<MenuNode>& bar, int id);

}  // namespace tavrin
