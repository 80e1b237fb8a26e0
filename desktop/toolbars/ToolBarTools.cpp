#include "desktop/toolbars/ToolBarTools.h"

#include <QAction>
#include <QButtonGroup>
#include <QIcon>
#include <QEvent>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

#include "base/core/CoreConfig.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/style/DialogNewCounter.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/Tools_Std.h"
#include "editcore/elements/counter/Interaction_NewCounter.h"

// The icons live in the desktop library, which a static link may drop.
static void init_tool_icons() { Q_INIT_RESOURCE(icons); }

namespace {

// What a kind's button looks like; kinds missing here get no button.
struct ButtonSpec {
  int kind;
  const char* tooltip;  // "pc:" text
  const char* icon;     // below ":/icons/tools/"
  Qt::Key key;          // 0: none
  bool keep_selected_menu;
};

const ButtonSpec kButtons[] = {
    {ToolType_FlatRef, "editor:toolbar-tools:tool-button:flatref:tooltip", "editor_tool_icon_flatref.png",
     Qt::Key(0), false},
    {ToolType_RectRef, "editor:toolbar-tools:tool-button:rectref:tooltip", "editor_tool_icon_reference.png",
     Qt::Key(0), false},
    {ToolType_PerspLine, "editor:toolbar-tools:tool-button:perspline:tooltip",
     "editor_tool_icon_perspective_line.png", Qt::Key(0), false},
    {ToolType_Measure, "editor:toolbar-tools:tool-button:measure:tooltip", "editor_tool_icon_measure.png",
     Qt::Key_F1, true},
    {ToolType_Angle, "editor:toolbar-tools:tool-button:angle:tooltip", "editor_tool_icon_angle.png", Qt::Key_F2,
     true},
    {ToolType_DimString, "editor:toolbar-tools:tool-button:dimstring:tooltip", "editor_tool_icon_chain.png",
     Qt::Key_F3, false},
    {ToolType_CumulativeDimString, "editor:toolbar-tools:tool-button:cumulative-dimstring:tooltip",
     "editor_tool_icon_chain_cumulative.png", Qt::Key_F4, false},
    {ToolType_Area, "editor:toolbar-tools:tool-button:area:tooltip", "editor_tool_icon_area.png", Qt::Key_F5, true},
    {ToolType_Circle, "editor:toolbar-tools:tool-button:circle:tooltip", "editor_tool_icon_circle.png", Qt::Key_F6,
     true},
    {ToolType_Rectangle, "editor:toolbar-tools:tool-button:rectangle:tooltip", "editor_tool_icon_rectangle.png",
     Qt::Key_F7, true},
    {ToolType_MeasurementPoint, "editor:toolbar-tools:tool-button:measurement-point:tooltip",
     "editor_tool_icon_point.png", Qt::Key_F8, true},
    {ToolType_Counter, "editor:toolbar-tools:tool-button:counter:tooltip", "editor_tool_icon_counter.svg",
     Qt::Key(0), false},
    {ToolType_ResultsList, "editor:toolbar-tools:tool-button:results-list:tooltip",
     "editor_tool_icon_resultslist.svg", Qt::Key(0), false},
    {ToolType_TextNote, "editor:toolbar-tools:tool-button:text-note:tooltip", "editor_tool_icon_textbox.png",
     Qt::Key_F9, true},
    {ToolType_Freehand, "editor:toolbar-tools:tool-button:freehand:tooltip", "editor_tool_icon_freehand.png",
     Qt::Key_F10, false},
    {ToolType_Line, "editor:toolbar-tools:tool-button:line:tooltip", "editor_tool_icon_line.png", Qt::Key_F11,
     true},
    {ToolType_Ellipse, "editor:toolbar-tools:tool-button:ellipse:tooltip", "editor_tool_icon_ellipse.png",
     Qt::Key_F12, true},
};

const ButtonSpec* spec_of(int kind) {
  for (const ButtonSpec& spec : kButtons)
    if (spec.kind == kind) return &spec;
  return nullptr;
}

QString pc_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The rounded-polyline tools are drawn from elsewhere, never from here.
bool is_rounded_polyline(int kind) { return kind >= 18 && kind <= 20; }

}  // namespace

ToolBarTools::ToolBarTools(CoreConfig* config, QWidget* parent) : QToolBar(nullptr) {
  init_tool_icons();
  group_ = new QButtonGroup(parent);
  group_->setExclusive(true);
  pointer_button_ = new QToolButton(this);
  pointer_button_->setIcon(QIcon(QStringLiteral(":/icons/tools/editor_tool_icon_pointer")));
  pointer_button_->setToolTip(pc_text("editor:toolbar-tools:tool-button:pointer:tooltip"));
  connect(pointer_button_, &QToolButton::clicked, this, [this] { uncheck_all_tool_buttons(); });
  pointer_button_->setCheckable(true);
  group_->addButton(pointer_button_);

  if (!config) config = get_server_config();
  CoreConfig defaults;
  tools_ = std::make_shared<Tools_Std>(config ? config->tools : defaults.tools);
  for (int i = 0; i < tools_->count(); ++i) {
    std::shared_ptr<Tool> tool = tools_->get(i);
    if (is_rounded_polyline(tool->type())) continue;
    // A repeated kind would carry the same key twice, which Qt then fires
    // for neither button: the first button stands for it.
    if (button_of_kind(tool->type())) continue;
    if (QToolButton* button = create_button_for_tool(tool)) entries_.push_back(Entry{tool, button});
  }

  update_enabled();
  lay_out();
  select_pointer();
}

ToolBarTools::~ToolBarTools() = default;

void ToolBarTools::lay_out() {
  addWidget(pointer_button_);
  addSeparator();
  int group = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int category = entries_[i].tool->category();
    // The first button sets the group, so a list that starts with a later
    // group gets no separator inside it.
    if (i == 0) {
      group = category;
    } else if (category != group) {
      addSeparator();
      group = category;
    }
    addWidget(entries_[i].button);
  }
}

QToolButton* ToolBarTools::button_of_kind(int kind) const {
  for (const Entry& entry : entries_)
    if (entry.tool->type() == kind) return entry.button;
  return nullptr;
}

QToolButton* ToolBarTools::create_button_for_tool(const std::shared_ptr<Tool>& tool) {
  const ButtonSpec* spec = tool ? spec_of(tool->type()) : nullptr;
  if (!spec) return nullptr;
  const QKeySequence key = spec->key ? QKeySequence(spec->key) : QKeySequence();
  QToolButton* button = create_tool_button(tool, spec->keep_selected_menu, QString::fromLatin1(spec->icon),
                                           pc_text(spec->tooltip), key);
  connect(button, &QToolButton::clicked, this, [this, tool] { start_tool(tool, false); });
  return button;
}

QToolButton* ToolBarTools::create_tool_button(const std::shared_ptr<Tool>& tool, bool keep_selected_menu,
                                              const QString& icon_file, const QString& tooltip,
                                              const QKeySequence& key) {
  QString text = tooltip;
  if (!key.isEmpty()) text += QStringLiteral(" (%1)").arg(key.toString(QKeySequence::PortableText));
  auto* button = new QToolButton(this);
  button->setIcon(QIcon(QStringLiteral(":/icons/tools/") + icon_file));
  button->setToolTip(text);
  button->setStatusTip(text);
  if (!key.isEmpty()) {
    button->setShortcut(key);
    // A tool bar too short for its buttons hides the last ones in its
    // extension menu, and a hidden button's shortcut is dead: the tool bar
    // holds the key for it while it is hidden (both at once would be
    // ambiguous and fire neither).
    auto* stand_in = new QShortcut(key, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(stand_in, &QShortcut::activated, button, [button] {
      if (button->isEnabled()) button->click();
    });
    hidden_keys_[button] = stand_in;
    button->installEventFilter(this);
  }
  button->setCheckable(true);
  if (keep_selected_menu) {
    auto* menu = new QMenu(button);
    QAction* keep = menu->addAction(pc_text("editor:toolbar-tools:context-menu:keep-selected"));
    connect(keep, &QAction::triggered, this, [this, button, tool] {
      button->setChecked(true);
      start_tool(tool, true);
    });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::DelayedPopup);
  }
  group_->addButton(button);
  return button;
}

bool ToolBarTools::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    auto found = hidden_keys_.find(watched);
    if (found != hidden_keys_.end()) found->second->setEnabled(event->type() == QEvent::Hide);
  }
  return QToolBar::eventFilter(watched, event);
}

void ToolBarTools::set_editor(EditorWindow* window) {
  editcore_ = window ? window->get_editcore() : nullptr;
  editor_active_ = window != nullptr;
  update_enabled();
}

void ToolBarTools::update_enabled() {
  pointer_button_->setEnabled(editor_active_);
  for (const Entry& entry : entries_) {
    entry.button->setEnabled(editor_active_ && entry.tool->has_starter());
  }
}

void ToolBarTools::select_pointer() { pointer_button_->setChecked(true); }

void ToolBarTools::uncheck_all_tool_buttons() {
  if (editcore_) editcore_->cancel_interactions();
  // The exclusive group refuses to uncheck its checked button by itself.
  group_->setExclusive(false);
  for (const Entry& entry : entries_) entry.button->setChecked(false);
  group_->setExclusive(true);
  pointer_button_->setChecked(true);
}

void ToolBarTools::start_tool(const std::shared_ptr<Tool>& tool, bool keep) {
  if (!editcore_ || !tool) return;
  if (tool->type() == ToolType_Counter) {
    start_counter_tool();
    return;
  }
  tool->start(*editcore_, keep);
  // A starter that armed nothing leaves no tool button checked.
  if (!editcore_->get_tool_interaction()) select_pointer();
}

void ToolBarTools::start_counter_tool() {
  // The dialog runs its own event loop: the editor may go meanwhile.
  const std::shared_ptr<EditCore> core = editcore_;
  DialogNewCounter dialog(core.get(), this);
  if (dialog.exec() == QDialog::Accepted && dialog.counter) {
    auto interaction = std::make_shared<Interaction_NewCounter>();
    interaction->set_template_counter(dialog.counter);
    // Counters are placed one after the other until the pointer is chosen.
    core->start_tool_interaction(interaction, true);
  }
  if (!core->get_tool_interaction()) select_pointer();
}
