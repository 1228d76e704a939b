// SymbolClass and ExportAssets: linkage names of characters, kept in the file's dictionary.
#pragma once

#include "brennicswf/SWFTag.h"

namespace brennic::swf {

class SymbolClass : public SWFTag {
public:
    void decode() override;
};

} // namespace brennic::swf
