#pragma once

// The hand-over of x-y plots to the data viewer program: what the session keeps of each link.
#include <memory>
#include <string>
#include <vector>

namespace tavrin {

class SharedMemory;

struct ViewerLink {
  std::string path;                          // the viewer program
  std::string blockName = "DataCorrelation";  // name of the shared block
  int created = 0;                           // 1 once the block exists
  // The program's own plot window: 0 there is none (the CLI); 1 offered when the viewer cannot
  // be started; 2 used instead of the viewer. showBuiltIn becomes 1 when what was sent should
  // be shown there; the window's owner clears it.
  int builtIn = 0;
  int showBuiltIn = 0;
  // What was last sent, kept whether or not the block exists: the points and the axis labels.
  std::vector<float> sentX, sentY;
  std::string sentXLabel, sentYLabel;
  // The shared block, once created (shared by the links of this process that name it).
  std::shared_ptr<SharedMemory> block;
};

// The two links of a session: the one of the analysis (N-value comparison; its path is
// AnalysisData::viewerPath) and the one of the view (amplification plots).
struct ViewerLinks {
  ViewerLinks();
  ViewerLink analysis;
  ViewerLink view;
  std::string viewPathAtStart;  // the view link's path as the settings gave it
  void SetBuiltIn(int mode) { analysis.builtIn = view.builtIn = mode; }
};

}  // namespace tavrin
