#pragma once
// The HUD's numbers that change as the game is played (the score, the coins, the combo's
// count) are drawn glyph by glyph, and the first time two of their glyphs meet, the font is
// asked whether it kerns them: a measurement of milliseconds, which in the frame of a
// right answer made it late. They are measured ahead instead: a slice each frame while
// the logo shows, and what is left (a game started without the logo) as the game scene
// is made; each at one pixel a point, where labels are laid out, and at the screen's scale,
// where their glyphs are drawn. No frame of play measures a glyph.

// The glyphs are drawn at the size they have on the screen, from glyphs measured apart from
// those the layout in points uses: both are measured, and after a resize the game measures
// those of the new size a slice a frame.
//
// Measures until `budgetMs` is spent; true when every glyph and pair is known, at their size
// and at `pixelsPerPoint` (the window's).
bool MeasureHudGlyphsAhead(double budgetMs, float pixelsPerPoint);
