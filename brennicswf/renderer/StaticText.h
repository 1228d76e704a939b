// The shared mesh of a static text (a DefineText): every glyph of every record gathered once,
// under the text's matrix and each record's colour, into one mesh owned by the DefineText that
// all of its instances draw. The display object only draws it, moved by `static_text_shift`.
#pragma once

namespace brennic::swf {

class DefineText;

// Rebuilds the DefineText's mesh and its vertex bounds when `mesh_dirty` is set, then clears
// the flag; otherwise leaves both alone. A glyph met while no font is set (or whose record names
// a character that is not a font) takes its advance but draws nothing, reported once per text.
void build_static_text_mesh(DefineText& text);

// How far along its x axis a draw moves the text so that the leftmost drawn point lands on the
// text's left bound. Infinite for a text that draws nothing.
double static_text_shift(const DefineText& text);

} // namespace brennic::swf
