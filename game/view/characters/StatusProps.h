// The view's side of the statuses' art beyond the character's own picture (StatusArtLook): the
// prop a disguise shows and the rings around a hovering rock.
#pragma once

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::characters {

// Installs the drawn answers on the director; the rules' headless default stays until then.
void install_status_art_look(Director& d);

}  // namespace brennic::characters
