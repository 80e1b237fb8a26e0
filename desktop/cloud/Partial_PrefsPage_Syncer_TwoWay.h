#pragma once
// The two-way module's options of a sync task: what a deletion on one side
// does to the other. The conflict box stays disabled: a conflict always
// keeps both versions. GUI thread only.
#include <QWidget>

#include "desktop/cloud/Partial_PrefsPage_Syncer.h"

class QCheckBox;
class QFormLayout;

class Partial_PrefsPage_Syncer_TwoWay : public QWidget, public Partial_PrefsPage_Syncer {
  Q_OBJECT

 public:
  // Builds the form with its texts.
  explicit Partial_PrefsPage_Syncer_TwoWay(QWidget* parent);
  ~Partial_PrefsPage_Syncer_TwoWay() override;

  // "delete-remote" and "delete-local" of the task's two-way options.
  void set_sync_options(const SyncerTask& task) override;
  void get_sync_options(SyncerTask& task) override;

 private:
  struct Form {
    QFormLayout* formLayout = nullptr;
    QCheckBox* checkBox_deleteOnServer = nullptr;
    QCheckBox* checkBox_deleteLocally = nullptr;
    QCheckBox* checkBox_syncConflicts = nullptr;
  };
  Form* form;
};
