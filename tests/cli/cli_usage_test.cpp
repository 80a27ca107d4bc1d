// Each command's usage against the options its parser takes: an option the usage leaves out is
// one nobody finds, and one the parser refuses is one that cannot be used.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "cli/cli.h"

namespace tavrin::cli {
namespace {

bool Names(const std::string& usage, const std::string& option) {
  for (std::size_t at = usage.find("--" + option); at != std::string::npos;
       at = usage.find("--" + option, at + 1)) {
    const std::size_t end = at + 2 + option.size();
    const bool startsClean = at == 0 || usage[at - 1] != '-';
    const bool endsClean = end == usage.size() || !(std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-');
    if (startsClean && endsClean) return true;
  }
  return false;
}

TEST(CliUsage, NamesEveryOptionTheCommandTakesAndNoOther) {
  ASSERT_FALSE(Registry().empty());
  for (const Command& c : Registry()) {
    std::set<std::string> taken(c.flags.begin(), c.flags.end());
    taken.insert(c.options.begin(), c.options.end());
    for (const std::string& o : taken) EXPECT_TRUE(Names(c.usage, o)) << c.name << ": usage lacks --" << o;
    const std::regex optionPattern("--([a-z][a-z0-9-]*)");
    for (std::sregex_iterator m(c.usage.begin(), c.usage.end(), optionPattern), end; m != end; ++m) {
      const std::string o = (*m)[1];
      if (o == "help" || o == "threads" || o == "quiet") continue;  // every command's
      EXPECT_TRUE(taken.count(o)) << c.name << ": usage names --" << o << ", which the command refuses";
    }
  }
}

}  // namespace
}  // namespace tavrin::cli
