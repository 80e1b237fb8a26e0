#pragma once
// The notice that an opened image holds elements that could not be read:
// which ones (class and place in the file), and that they are kept.

#include <string>
#include <vector>

#include "editcore/document/UnreadableElement.h"

class EditCore;
class QWidget;

// The notice's text naming every unreadable entry (the first ten, then how
// many more) by class and index; empty when there is none.
std::string unreadable_elements_text(const std::vector<UnreadableElement>& unreadable);

// Shows the notice over parent in a modal warning box (object name
// "unreadable-elements") when core kept unreadable entries; nothing otherwise.
void show_unreadable_elements_notice(QWidget* parent, const EditCore& core);
