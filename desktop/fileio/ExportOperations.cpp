#include "desktop/fileio/ExportOperations.h"

namespace {

struct Groups {
  ExportOperations::ImageExport image;
  ExportOperations::DxfExport dxf;
  ExportOperations::ArchiveExport archive;
  ExportOperations::ReportExport report;
};

Groups& groups() {
  static Groups installed;
  return installed;
}

}  // namespace

void ExportOperations::install_image_export(ImageExport group) { groups().image = std::move(group); }

void ExportOperations::install_dxf_export(DxfExport group) { groups().dxf = std::move(group); }

void ExportOperations::install_archive_export(ArchiveExport group) { groups().archive = std::move(group); }

void ExportOperations::install_report_export(ReportExport group) { groups().report = std::move(group); }

const ExportOperations::ImageExport* ExportOperations::image_export() {
  const ImageExport& g = groups().image;
  return g.run_dialog && g.render_image_for_export ? &g : nullptr;
}

const ExportOperations::DxfExport* ExportOperations::dxf_export() {
  return groups().dxf.export_dxf ? &groups().dxf : nullptr;
}

const ExportOperations::ArchiveExport* ExportOperations::archive_export() {
  return groups().archive.export_vnf ? &groups().archive : nullptr;
}

const ExportOperations::ReportExport* ExportOperations::report_export() {
  const ReportExport& g = groups().report;
  return g.run_print_options && g.load_pdf_fonts && g.generate_pdf_file && g.paper_size_in_points ? &g : nullptr;
}

void ExportOperations::uninstall_all() { groups() = Groups(); }
