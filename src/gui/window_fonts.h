// The faces FLTK draws window text in.
#pragma once

namespace removecb {

// FLTK's sans serif as Helvetica, which fontconfig resolves to a face with
// Helvetica's metrics where one is installed: close to the platform's
// narrow window font, so texts fit the widths their windows give them.
void UseHelveticaFaces();

}  // namespace removecb
