# Precompiled headers: the standard library, Qt, FFmpeg and GoogleTest headers that nearly
# every source reads, parsed once instead of once per source; parsing them was most of the
# build. Only outside headers go in: ours change too often.
#
# Targets built alike share one precompiled header (REUSE_FROM an owner target that only
# builds it): one for the libraries, one for those that also read FFmpeg, one for those with
# widgets, one for the test executables and one for the test support libraries. GCC uses a
# precompiled header only where the macros its headers read are defined as when it was built
# and warns (-Winvalid-pch) where it cannot; macros no header in it reads, such as a Qt
# module's or a test folder's fixture path, may differ between the targets sharing it.

set(TAVRIN_PCH_STANDARD
    <algorithm> <cmath> <cstdint> <exception> <functional> <limits> <memory> <mutex>
    <optional> <stop_token> <utility> <vector>)
set(TAVRIN_PCH_QT_CORE
    <QObject> <QString> <QStringList> <QByteArray> <QList> <QMap> <QUuid> <QDateTime>
    <QDir> <QFile> <QFileInfo> <QPointer> <QUrl> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QCoreApplication>)
set(TAVRIN_PCH_QT_GUI <QColor> <QFont> <QImage> <QPainter> <QPainterPath> <QTransform>)
set(TAVRIN_PCH_QT_WIDGETS
    <QWidget> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QLabel> <QLineEdit>
    <QMessageBox> <QPushButton> <QScrollArea> <QSlider> <QToolButton>)
set(TAVRIN_PCH_FFMPEG ${CMAKE_CURRENT_LIST_DIR}/precompiled/FFmpegHeaders.h)
# QtTest's headers stay out: few tests read them, and GCC instantiates the templates that a
# precompiled header's inline code uses again in every source that includes it, so each
# header costs every source, whether it reads the header or not.
set(TAVRIN_PCH_TESTS <gtest/gtest.h> <QTemporaryDir>)

# Options every target sharing a precompiled header is built with. -pthread defines
# _REENTRANT, which glibc's headers read; some libraries bring it and some do not.
set(TAVRIN_PCH_OPTIONS -pthread)
# GCC before 13 drops the "#pragma GCC diagnostic" of precompiled headers, among them
# libstdc++'s silencing of its own false array-bounds and string overflow reports, which
# then surface in our code wherever std::string is inlined.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND TAVRIN_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# tavrin_precompiled_header_owner(<owner> HEADERS <headers>... LINKS <targets>...
#                                 [OPTIONS <options>...])
# A target that only builds a precompiled header for others to share.
function(tavrin_precompiled_header_owner owner)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINKS;OPTIONS" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${owner}.cpp)
    file(CONFIGURE OUTPUT ${source}
        CONTENT "// Only here so that its target builds the shared precompiled header.\n")
    add_library(${owner} OBJECT ${source})
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${owner} PRIVATE ${ARG_LINKS})
    target_compile_options(${owner} PRIVATE ${TAVRIN_PCH_OPTIONS} ${ARG_OPTIONS})
    target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
endfunction()

# tavrin_share_precompiled_header(<target> <owner>)
function(tavrin_share_precompiled_header target owner)
    target_compile_options(${target} PRIVATE ${TAVRIN_PCH_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# tavrin_library_precompiled_headers(): the owners of the libraries' precompiled headers.
function(tavrin_library_precompiled_headers)
    set(headers ${TAVRIN_PCH_STANDARD} ${TAVRIN_PCH_QT_CORE} ${TAVRIN_PCH_QT_GUI})
    tavrin_precompiled_header_owner(tavrin_pch_library HEADERS ${headers} LINKS Qt6::Gui)
    tavrin_precompiled_header_owner(tavrin_pch_media
        HEADERS ${headers} ${TAVRIN_PCH_FFMPEG} LINKS Qt6::Gui PkgConfig::FFMPEG)
    tavrin_precompiled_header_owner(tavrin_pch_widgets
        HEADERS ${headers} ${TAVRIN_PCH_QT_WIDGETS} LINKS Qt6::Widgets)
endfunction()

# tavrin_use_library_precompiled_header(<target>): the widgets' header where the target
# links Qt Widgets, FFmpeg's where it links FFmpeg, else the plain one.
function(tavrin_use_library_precompiled_header target)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(Qt6::Widgets IN_LIST links)
        tavrin_share_precompiled_header(${target} tavrin_pch_widgets)
    elseif(PkgConfig::FFMPEG IN_LIST links)
        tavrin_share_precompiled_header(${target} tavrin_pch_media)
    else()
        tavrin_share_precompiled_header(${target} tavrin_pch_library)
    endif()
endfunction()

# tavrin_test_precompiled_headers(): the settings every test target is built with and the
# owners of their precompiled headers, one unoptimised for the test executables and one for
# the support libraries.
function(tavrin_test_precompiled_headers)
    add_library(tavrin_test_settings INTERFACE)
    target_link_libraries(tavrin_test_settings INTERFACE
        Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
    set(headers ${TAVRIN_PCH_STANDARD} ${TAVRIN_PCH_QT_CORE} ${TAVRIN_PCH_QT_GUI}
        ${TAVRIN_PCH_QT_WIDGETS} ${TAVRIN_PCH_TESTS})
    tavrin_precompiled_header_owner(tavrin_pch_tests
        HEADERS ${headers} LINKS tavrin_test_settings OPTIONS -O0)
    tavrin_precompiled_header_owner(tavrin_pch_testsupport
        HEADERS ${headers} LINKS tavrin_test_settings)
endfunction()

# tavrin_use_test_precompiled_header(<target> [SUPPORT]): builds a test executable, or with
# SUPPORT a test support library, with the test settings and their precompiled header.
function(tavrin_use_test_precompiled_header target)
    cmake_parse_arguments(ARG "SUPPORT" "" "" ${ARGN})
    if(ARG_SUPPORT)
        target_link_libraries(${target} PUBLIC tavrin_test_settings)
        tavrin_share_precompiled_header(${target} tavrin_pch_testsupport)
        return()
    endif()
    target_link_libraries(${target} PRIVATE tavrin_test_settings)
    # Test bodies do no heavy work; unoptimised they compile a good deal faster.
    target_compile_options(${target} PRIVATE -O0)
    tavrin_share_precompiled_header(${target} tavrin_pch_tests)
endfunction()
