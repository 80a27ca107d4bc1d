#include "io/result_file.h"

namespace tavrin {

// The analysis-result reader is not built yet; the observed-curve command treats -1 as
// "not a result file either".
int ReadAnalysisResult(Session&, Host&, const std::filesystem::path&) { return -1; }

}  // namespace tavrin
