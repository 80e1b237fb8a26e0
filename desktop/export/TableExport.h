#pragma once
// The library browser's table exports: one table of a template the selected
// images use, written as a CSV file or an XLSX workbook. A cancelled
// question, dialog or choice ends an export without error and without
// writing; the CSV file replaces an earlier one safely. GUI thread.

#include <memory>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class EntityTemplate;
class QWidget;
class TableSpec;

// The selection as a CSV file; true when a file was written.
VNResult<bool> export_csv(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection);
// The selection as an XLSX workbook through the installed XlsxTableWriter.
VNResult<bool> export_xlsx(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection);
// Both after the unsaved-changes question: xlsx chooses the workbook.
VNResult<bool> export_table_file(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection,
                                 bool xlsx);
// The one table of tmpl, or the user's choice among several; null when
// cancelled or when tmpl has none.
std::shared_ptr<const TableSpec> choose_table_spec(const std::shared_ptr<EntityTemplate>& tmpl, QWidget* parent);
