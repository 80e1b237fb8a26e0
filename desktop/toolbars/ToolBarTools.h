#pragma once
// The drawing tools tool bar: a pointer button that ends the current tool,
// then one button per tool of the configured tool list (the rounded
// polyline's two tools get none), grouped into references, measurements and
// annotations. A click arms a tool once; the keep-selected menu of the
// measuring tools keeps it armed. The buttons work on the active editor
// window's editing core; a tool whose element has no starter stays disabled. The counter asks for its group first. GUI
// thread only.
//
// The other tool bars of this folder: ToolBarImageEditing (the whole image's
// line width and font size as merged undo steps, the photo, references and
// company-logo toggles, the zoom control of the active view);
// EditorContextToolbar (the active element's command set from
// desktop/contexttoolbars/, rebuilt only for another element); ToolBarEditing
// (the active element's colour pad, handing a chosen colour to the element, the
// prototypes and the saved default; attach with hints over the canvas and
// detach as an undo step; the calibration button; the lock menu and the tag
// menu of the image's template); QtBluetoothToolbar (the devices manager's
// state on the connect button with the last failed attempt's error as tool tip,
// the remote trigger, the last ten values to send again, and "Open settings"
// running what set_preferences_opener installed). The pointer is chosen again
// after every change of the active editor.

#include <map>
#include <memory>
#include <vector>

#include <QKeySequence>
#include <QString>
#include <QToolBar>

class CoreConfig;
class EditCore;
class EditorWindow;
class QButtonGroup;
class QShortcut;
class QToolButton;
class Tool;
class Tools_Std;

class ToolBarTools : public QToolBar {
 public:
  // One button of a tool.
  struct Entry {
    std::shared_ptr<Tool> tool;
    QToolButton* button = nullptr;
  };

  // Builds the buttons from config's tool list (null: the process-wide
  // configuration, else the default list). The tool bar has no Qt parent
  // (the main window adds it); the button group lives under parent.
  ToolBarTools(CoreConfig* config, QWidget* parent);
  ~ToolBarTools() override;

  // The active editor window (null: none). Keeps its editing core, then
  // updates the enabled states; checks no button.
  void set_editor(EditorWindow* window);
  // Enables the pointer and the tool buttons while an editor is active; a
  // tool without a starter stays disabled.
  void update_enabled();
  // Checks the pointer button; starts and ends nothing.
  void select_pointer();
  // The pointer's click: ends the current tool and unchecks every tool button.
  void uncheck_all_tool_buttons();
  // The button of tool's kind, connected to start it once; null for kinds
  // that get no button on this tool bar.
  QToolButton* create_button_for_tool(const std::shared_ptr<Tool>& tool);
  // A checkable button with icon (below ":/icons/tools/"), tool tip and key,
  // and with keep_selected_menu the "Keep selected" menu; in the group.
  QToolButton* create_tool_button(const std::shared_ptr<Tool>& tool, bool keep_selected_menu,
                                  const QString& icon_file, const QString& tooltip, const QKeySequence& key);
  // Arms tool on the held editing core; keep keeps it armed after each element.
  void start_tool(const std::shared_ptr<Tool>& tool, bool keep);

  QToolButton* pointer_button() const { return pointer_button_; }
  // The tool buttons in tool-list order.
  const std::vector<Entry>& entries() const { return entries_; }
  // The first button of kind; null when there is none.
  QToolButton* button_of_kind(int kind) const;
  QButtonGroup* button_group() const { return group_; }
  bool is_editor_active() const { return editor_active_; }
  // The held editing core; empty without an editor.
  const std::shared_ptr<EditCore>& get_editcore() const { return editcore_; }

 protected:
  // Turns a button's stand-in key on while the button is hidden, off while it shows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void lay_out();
  // Asks for the counter's group and arms the counter tool with it, kept
  // armed; a cancelled dialog arms nothing and selects the pointer.
  void start_counter_tool();

  QToolButton* pointer_button_ = nullptr;
  std::vector<Entry> entries_;
  QButtonGroup* group_ = nullptr;
  bool editor_active_ = false;
  std::shared_ptr<EditCore> editcore_;
  std::shared_ptr<Tools_Std> tools_;
  // Each keyed button's stand-in key on the tool bar, live while the button is hidden.
  std::map<QObject*, QShortcut*> hidden_keys_;
};
