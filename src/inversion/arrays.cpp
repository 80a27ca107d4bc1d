#include "inversion/arrays.h"

#include <cstdio>

namespace tavrin {

void ArrayAllocationFailure(const char* what) {
  // No dialog can be trusted once memory has run out: the reason goes to standard error, so the
  // status is never the only word.
  std::fprintf(stderr, "Out of memory: %s; the computation cannot go on.\n", what ? what : "allocation failure");
  std::fflush(stderr);
  std::exit(10);
}

FMatrix fmatrix(int rl, int rh, int cl, int ch) { return FMatrix(rl, rh, cl, ch); }
DMatrix dmatrix(int rl, int rh, int cl, int ch) { return DMatrix(rl, rh, cl, ch); }
SMatrix smatrix(int rl, int rh, int cl, int ch) { return SMatrix(rl, rh, cl, ch); }
void free_fmatrix(FMatrix& m) { m.Release(); }
void free_dmatrix(DMatrix& m) { m.Release(); }
void free_smatrix(SMatrix& m) { m.Release(); }

FVector fvector(int nl, int nh) { return FVector(nl, nh); }
void free_fvector(FVector& v) { v.Release(); }

F3Tensor f3tensor(int rl, int rh, int cl, int ch, int dl, int dh) {
  return F3Tensor(rl, rh, cl, ch, dl, dh);
}
D3Tensor d3tensor(int rl, int rh, int cl, int ch, int dl, int dh) {
  return D3Tensor(rl, rh, cl, ch, dl, dh);
}
void free_f3tensor(F3Tensor& t) { t.Release(); }
void free_d3tensor(D3Tensor& t) { t.Release(); }

}  // namespace tavrin
