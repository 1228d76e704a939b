// Completion of content entries that name a base entry with "variant_of": each variant becomes
// its base deep-merged with its own entries, bases first, over as many passes as chains need.
#pragma once

#include <string>

namespace brennic {

class RukObject;

// Moves every entry of pending into done, variants completed. kind names the content in the
// fatal messages ("Ability", "Character", "Item", "Particle").
void process_ruk_variants(RukObject& pending, RukObject& done, const std::string& kind);

}  // namespace brennic
