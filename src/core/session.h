#pragma once

#include <filesystem>
#include <memory>

#include "core/analysis_data.h"
#include "core/band_editor_state.h"
#include "core/command_line_curve.h"
#include "core/inversion_settings.h"
#include "core/plot_settings.h"
#include "core/procedure_state.h"
#include "core/ps_log.h"
#include "core/section_model.h"
#include "core/view_state.h"
#include "core/viewer_link_state.h"
#include "core/waveform_state.h"

namespace tavrin {

// The whole state of one analysis. The desktop program owns exactly one for its whole life;
// tests and the CLI make their own (it is large: allocate it with MakeSession()).
struct Session {
  Session();

  AnalysisData data;
  SectionModel section;
  PsLog psLog;
  ViewState view;
  CommandLineCurve commandLine;
  PlotScales scales;
  AxisSettings axes;
  FrequencyBandEditor bandEditor;
  InversionSettings inversion;
  WaveformState waveform;
  ViewerLinks viewers;  // hand-over of x-y plots to the data viewer
  // Set when the section should be shown in the program's own section window (the section
  // plotter could not be started and the user chose it); the window's owner clears it.
  int showSectionWindow = 0;
  int fitAxesOnOpen = 1;  // the desktop fits the axes to a file whose data lie outside them
  ProcedureController procedure;  // the guided procedure, when a sibling program started one

  int japaneseMessages = 1;  // 1: the program's own messages in Japanese
  std::filesystem::path workingFolder;  // diagnostic files go here
};

std::unique_ptr<Session> MakeSession();

}  // namespace tavrin
