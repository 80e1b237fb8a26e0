#pragma once
// The server sub-page of a local-folder task: shows its data directory and
// picks another one in a directory chooser. GUI thread only.
#include <string>

#include <QWidget>

#include "desktop/cloud/Partial_PrefsPage_Server.h"

class QHBoxLayout;
class ElidedLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Partial_PrefsPage_Server_Filesystem : public QWidget, public Partial_PrefsPage_Server {
  Q_OBJECT

 public:
  // Builds the form with its texts; the directory starts empty.
  explicit Partial_PrefsPage_Server_Filesystem(QWidget* parent);
  ~Partial_PrefsPage_Server_Filesystem() override;

  // The data directory of SyncerServerOptions_Filesystem options.
  void set_server_options(const SyncerServerOptions& options) override;
  void get_server_options(SyncerServerOptions& options) override;

  // "Set": the directory chooser; a choice is shown and committed at once.
  void on_set_directory_clicked();

 private:
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_dataDirectory = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    ElidedLabel* label_directory = nullptr;
    QPushButton* button_setDirectory = nullptr;
  };
  Form* form;
  // UTF-8, without a trailing "/".
  std::string data_directory;
};
