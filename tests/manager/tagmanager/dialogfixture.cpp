/*
 * Sets up and tears down the shared state of the tag manager's dialog tests. SetUp empties the
 * process-wide tag list table, installs the recording service and a project whose channels 0 to 2
 * have PLC types, then shows the host window. TearDown stops pending polls before removing the
 * project and the service and emptying the table again. AddLoadedList fills that table, and the
 * free helpers drive a list view.
 */
#include "dialogfixture.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <vector>

namespace tagmanagertest {

void TagManagerDialogFixture::SetUp() {
    DialogTest::SetUp();
    devodi2::GetTagListInfoTable().Clear();
    devodi2::ReplaceLabelServiceForTesting(&service);
    project.SetPlcType(0, vxcore::plctype_logix_ethernet);
    project.SetPlcType(1, vxcore::plctype_modbus_tcp);
    project.SetPlcType(2, vxcore::plctype_logix_serial);
    devodi2::SetCoreProject(&project);
    host.show();
}

void TagManagerDialogFixture::TearDown() {
    dialogharness::StopPendingPolls();
    devodi2::SetCoreProject(nullptr);
    devodi2::ReplaceLabelServiceForTesting(nullptr);
    devodi2::GetTagListInfoTable().Clear();
}

std::wstring TagManagerDialogFixture::AddLoadedList(const std::string& file, int channel,
                                                    const std::wstring& segment) {
    const auto path = dir.Write(file, "x").wstring();
    devodi2::TagListInfo list;
    // The list's name is the file's stem: "plant/tags/Packaging.L5K" gives "Packaging".
    list.name = std::filesystem::path(file).stem().wstring();
    list.sourcePath = path;
    list.channel = channel;
    list.segment = segment;
    list.tags.push_back({L"Motor", 151, {}, L""});
    devodi2::GetTagListInfoTable().Append(list);
    // The base class is called directly, which bypasses the override. The source is on the
    // service's record, but the registrations log stays empty and counts only what the tag manager
    // registers.
    service.CVIROdozovAzaza::RegisterSource(channel, segment.c_str(), path.c_str(), -1);
    return path;
}

CloseOnExit::~CloseOnExit() {
    if (auto* dialog = qobject_cast<QDialog*>(dialog_); dialog != nullptr && dialog->isVisible()) {
        ADD_FAILURE() << "the dialog was still open";
        dialog->reject();
    }
}

void WaitUntilActive(QWidget* window) {
    // The offscreen platform activates windows asynchronously, and a late activation of the window
    // below can arrive after this one's: let pending ones pass, then make this one active.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 2000));
    QTest::qWait(20);
    QApplication::setActiveWindow(window);
    EXPECT_EQ(QApplication::activeWindow(), window) << "the window did not become active";
}

void ClickRow(QTreeView* view, int row) {
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

int SelectedRow(const QTreeView* view) {
    const auto rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace tagmanagertest
