// Strips of marks that belong to the line below them.
#pragma once

class Segment;

// Over a line with neither ascenders nor capitals the breve of a й (the dots of an ё) stands
// apart from its letter by white rows, so the band is cut there and the marks make a strip
// of their own, which forms no line and is lost. A strip (a child of the band, top to
// bottom, neither open at the top nor at the bottom) whose pieces can be marks over the
// strip right below it is given to that strip, which takes its rows and its pieces: it is
// at most a third as high as that strip and half as high as its letters (the middle height
// of its pieces), it stands no further above it than a quarter of the strip's height and a
// third of its letters' height, and it has fewer than a third as many pieces, none wider
// than the letters are high and each over a letter. Both strips are broken into their pieces
// (main_break) where they were not yet. Returns the number of strips joined.
int join_mark_strips(Segment& band);
