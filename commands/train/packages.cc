/*
 * Names the Debian package a font or word list path belongs to, by comparing the start of the path
 * with a fixed list. debian_package() does the lookup, and with_package() puts its answer into
 * text for a message. Neither looks at the disk.
 */
#include "packages.h"

namespace train {
namespace {

// File name prefixes and their packages; the first that matches wins.
struct Provider {
  const char* prefix;
  const char* package;
};
// Single files have to stand before the folder that holds them: DejaVuSans.ttf is found in its own
// row, while DejaVuSansCondensed.ttf falls through to the folder row and gets fonts-dejavu-extra.
// An entry without a final slash, such as Caladea, covers every file whose name begins so.
const Provider kProviders[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/", "fonts-dejavu-extra"},
    {"/usr/share/fonts/truetype/liberation/", "fonts-liberation"},
    {"/usr/share/fonts/truetype/freefont/", "fonts-freefont-ttf"},
    {"/usr/share/fonts/truetype/paratype/", "fonts-paratype"},
    {"/usr/share/fonts/opentype/urw-base35/", "fonts-urw-base35"},
    {"/usr/share/fonts/opentype/ebgaramond/", "fonts-ebgaramond"},
    {"/usr/share/fonts/opentype/linux-libertine/", "fonts-linuxlibertine"},
    {"/usr/share/fonts/truetype/noto/", "fonts-noto-core"},
    {"/usr/share/fonts/truetype/roboto/unhinted/", "fonts-roboto-unhinted"},
    {"/usr/share/fonts/fonts-go/", "fonts-go"},
    {"/usr/share/fonts/truetype/gentiumplus/", "fonts-sil-gentiumplus"},
    {"/usr/share/fonts/truetype/gentium/", "fonts-sil-gentium"},
    {"/usr/share/fonts/truetype/crosextra/Caladea", "fonts-crosextra-caladea"},
    {"/usr/share/fonts/truetype/crosextra/Carlito", "fonts-crosextra-carlito"},
    {"/usr/share/fonts/truetype/uralic/", "fonts-uralic"},
    {"/usr/share/fonts/truetype/lato/", "fonts-lato"},
    {"/usr/share/fonts/opentype/cantarell/", "fonts-cantarell"},
    {"/usr/share/dict/american-english", "wamerican"},
    {"/usr/share/hunspell/ru_RU.dic", "hunspell-ru"},
};

}  // namespace

std::string debian_package(const std::string& path) {
  // rfind with position 0 can match only at the very start, so a prefix further inside the path
  // does not count.
  for (const Provider& p : kProviders)
    if (path.rfind(p.prefix, 0) == 0) return p.package;
  return {};
}

std::string with_package(const std::string& path) {
  const std::string p = debian_package(path);
  return p.empty() ? path : path + " (Debian package " + p + ")";
}

}  // namespace train
