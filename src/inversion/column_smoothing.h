#pragma once

// Averaging and smoothing of the velocity columns of a section, and their roughness.
#include <string>

#include "core/table2.h"

namespace tavrin {

// The routines work on a velocity grid v[j][k] (km/s) of `columns` columns with entries
// k = 0 .. `layers`, the last entry repeating the half-space. Counts beyond the grid's
// allocation are cut to it. Each returns the number of columns it worked on.

// Every layer index gets the mean over all columns: a laterally uniform model.
int AverageColumnsHorizontally(Table2<float>& v, int columns, int layers);
// One pass of the 1-2-1 filter across the columns (the end columns 2-1 and 1-2). A single column
// has no neighbour and stays.
int SmoothColumnsHorizontally(Table2<float>& v, int columns, int layers);
// One pass of the 1-2-1 filter down each column (the top 2-1); the half-space and its repeated
// entry keep their values.
int SmoothColumnsVertically(Table2<float>& v, int columns, int layers);

// Roughness of the grid as the "smoothness.txt" text: per layer index k the RMS difference
// between neighbouring columns and between layer k and k+1 ("%f %f \n"), the last line the
// lateral value of the half-space alone ("%f \n"). One column has no lateral roughness (0).
// Returns false, leaving *text empty, when there is no column or no layer.
bool SmoothnessText(const Table2<float>& v, int columns, int layers, std::string* text);

}  // namespace tavrin
