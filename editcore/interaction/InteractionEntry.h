#pragma once
// One entry of the interaction list built for each input event: an
// interaction held elsewhere by shared pointer (weak), a member of an element
// or of the EditCore (plain), or one the entry keeps alive itself (shared).

#include <memory>
#include <utility>

class Interaction;

class InteractionEntry {
 public:
  // An interaction owned elsewhere through shared pointers.
  explicit InteractionEntry(std::weak_ptr<Interaction> interaction) : weak_(std::move(interaction)) {}
  // An interaction that is a member of its element or of the EditCore; not owned.
  explicit InteractionEntry(Interaction* interaction) : plain_(interaction) {}
  // An interaction the entry keeps alive.
  explicit InteractionEntry(std::shared_ptr<Interaction> interaction) : shared_(std::move(interaction)) {}

  // The plain pointer when set, else the shared one, else the weak one
  // locked; locking keeps the interaction alive in the entry while the list is
  // used. Null for an expired weak entry, which every step skips.
  // Inline: every input event asks it of every entry several times.
  Interaction* get_interaction() {
    if (plain_) return plain_;
    if (!shared_) shared_ = weak_.lock();
    return shared_.get();
  }

 private:
  std::weak_ptr<Interaction> weak_;
  Interaction* plain_ = nullptr;
  std::shared_ptr<Interaction> shared_;
};
