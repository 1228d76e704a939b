// Reading content folders into tables by name: every ".ruk" file of a folder across the data
// layers (so a mod's file of the same path replaces or patches the base's), definitions given
// twice reported, ability templates applied, and "variant_of" entries completed from their bases
// once, at load. Whatever a bad file or entry does is a message naming the file and the entry,
// and the entry is left out; the rest loads.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/content/ContentSource.h"
#include "util/ruk/RukObject.h"

namespace brennic::content {

// A table being combined from a folder, with the file each definition came from.
struct WorkTable {
    RukObject table;
    DefinitionOrigins origins;

    // The file of a definition, or the folder when none is known.
    std::string file_of(std::string_view name, std::string_view folder) const;
};

// Every ".ruk" file below the folder, in the layers' sorted order, shallow-merged into `into`: a
// definition a later file gives again replaces the earlier one in place, with the message
// '<kind> "<name>" defined in multiple places'. A file that is not a table of definitions, and a
// definition that is not an object, are left out with a message.
void merge_content_folder(const std::string& folder, std::string_view kind, WorkTable& into, ContentErrors& errors);

// The abilities folder: each definition with a "template" other than "none" becomes a copy of
// the template "template_<name>" of `templates` with its own fields deep-merged over it. A second
// definition of a name is kept as a further child, which lookups by name find. A definition that
// names a missing template, or has both a template and a "variant_of", is left out with a message.
void merge_ability_folder(const std::string& folder, const RukObject& templates, WorkTable& into,
                          ContentErrors& errors);

// Completes the variants of a work table: an entry with "variant_of" B becomes a copy of B's
// completed entry under its own name with its own fields deep-merged over it; every other entry
// is copied as it stands. The entries keep their order. An entry whose base no entry defines,
// whose "variant_of" is not a name, or whose chain of bases leads back to itself is left out with
// a message naming its file and the entry (and so are the variants built on it); there is no
// limit on the length of a chain, and no chain is followed twice. The work table's entries move
// to the result (its origins stay).
RukObject expand_variants(WorkTable& work, std::string_view kind, std::string_view folder, ContentErrors& errors);

// A single data file the game cannot run without. A missing file reads as an empty table, with a
// message naming it; a file whose root is not a table is the same.
RukObject load_required_file(const std::string& path, ContentErrors& errors);

// The single files the content needs, each of which a data folder must hold.
const std::vector<std::string>& required_content_files();

}  // namespace brennic::content
