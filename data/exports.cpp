// The export table of libzov, in ordinal order: 1-6 the procedures, 7-12 the open counters,
// 13-22 the path variables, 23-59 each table with its keys, memo, record buffer and type
// descriptor, 60 INIPath. Record buffers are their record size; the rest their C object size.
#include "data/exports.h"

#include <iterator>

#include "zov/zov.h"

namespace zov {

using enum ExportKind;

// Lists the library's exports as constant rows that other code walks with kExportCount. A row's
// ordinal is its index plus one, so index 23 holds ordinal 24, the SYS record buffer. Variables
// and declaration objects take their size from sizeof, which follows the pointer width of the
// build, while the record buffers are written as plain numbers. Those six numbers have to change
// together with the layouts in tables.cpp: a 4-byte field added to JOB turns 65 into 69 in both
// files. The names of keys, memo, records and types must match the strings that the alias macros
// assemble there.
const Export kExports[] = {
    {1, "ZOV_DLG1", kProcedure, 0},
    {2, "ZOV_DLG2", kProcedure, 0},
    {3, "ZOV_COVERSELE", kProcedure, 0},
    {4, "ZOV_FAXFORM", kProcedure, 0},
    {5, "PURGEALLWARNING", kProcedure, 0},
    {6, "CHECKPURGEALL", kProcedure, 0},
    {7, "REP_Open", kData, sizeof REP_Open},
    {8, "FAX_Open", kData, sizeof FAX_Open},
    {9, "DTL_Open", kData, sizeof DTL_Open},
    {10, "SYS_Open", kData, sizeof SYS_Open},
    {11, "CVR_Open", kData, sizeof CVR_Open},
    {12, "JOB_Open", kData, sizeof JOB_Open},
    {13, "REP_Path", kData, sizeof REP_Path},
    {14, "FAX_Path", kData, sizeof FAX_Path},
    {15, "DTL_Path", kData, sizeof DTL_Path},
    {16, "SYS_Path", kData, sizeof SYS_Path},
    {17, "CVR_Path", kData, sizeof CVR_Path},
    {18, "JOB_Path", kData, sizeof JOB_Path},
    {19, "Copy_Filename", kData, sizeof Copy_Filename},
    {20, "MetaPath", kData, sizeof MetaPath},
    {21, "ResetTMP", kData, sizeof ResetTMP},
    {22, "WorkingPath", kData, sizeof WorkingPath},
    {23, "ZOV__SYS", kData, sizeof(zov_table)},
    {24, "ZOV__SYS$SYS:RECORD", kData, 130},
    {25, "ZOV__SYS$TYPE$SYS:RECORD", kData, sizeof(zov_type)},
    {26, "ZOV__REP", kData, sizeof(zov_table)},
    {27, "ZOV__REP$REP:ID_Key", kData, sizeof(zov_key)},
    {28, "ZOV__REP$REP:Document_Key", kData, sizeof(zov_key)},
    {29, "ZOV__REP$REP:Print_Key", kData, sizeof(zov_key)},
    {30, "ZOV__REP$REP:RECORD", kData, 399},
    {31, "ZOV__REP$TYPE$REP:RECORD", kData, sizeof(zov_type)},
    {32, "ZOV__FAX", kData, sizeof(zov_table)},
    {33, "ZOV__FAX$FAX:ID_Key", kData, sizeof(zov_key)},
    {34, "ZOV__FAX$FAX:REP_Key", kData, sizeof(zov_key)},
    {35, "ZOV__FAX$FAX:NextSend_Key", kData, sizeof(zov_key)},
    {36, "ZOV__FAX$FAX:Weight_Key", kData, sizeof(zov_key)},
    {37, "ZOV__FAX$FAX:FaxID_Key", kData, sizeof(zov_key)},
    {38, "ZOV__FAX$FAX:Recipient_Key", kData, sizeof(zov_key)},
    {39, "ZOV__FAX$FAX:Status_Key", kData, sizeof(zov_key)},
    {40, "ZOV__FAX$FAX:ExtID_Key", kData, sizeof(zov_key)},
    {41, "ZOV__FAX$FAX:FaxComment", kData, sizeof(zov_memo)},
    {42, "ZOV__FAX$FAX:RECORD", kData, 897},
    {43, "ZOV__FAX$TYPE$FAX:RECORD", kData, sizeof(zov_type)},
    {44, "ZOV__DTL", kData, sizeof(zov_table)},
    {45, "ZOV__DTL$DTL:FAX_Key", kData, sizeof(zov_key)},
    {46, "ZOV__DTL$DTL:RECORD", kData, 188},
    {47, "ZOV__DTL$TYPE$DTL:RECORD", kData, sizeof(zov_type)},
    {48, "ZOV__JOB", kData, sizeof(zov_table)},
    {49, "ZOV__JOB$JOB:ID_Key", kData, sizeof(zov_key)},
    {50, "ZOV__JOB$JOB:FM_Key", kData, sizeof(zov_key)},
    {51, "ZOV__JOB$JOB:REP_Key", kData, sizeof(zov_key)},
    {52, "ZOV__JOB$JOB:Weight_Key", kData, sizeof(zov_key)},
    {53, "ZOV__JOB$JOB:RECORD", kData, 65},
    {54, "ZOV__JOB$TYPE$JOB:RECORD", kData, sizeof(zov_type)},
    {55, "ZOV__CSH", kData, sizeof(zov_table)},
    {56, "ZOV__CSH$CSH:ID_Key", kData, sizeof(zov_key)},
    {57, "ZOV__CSH$CSH:Description_Key", kData, sizeof(zov_key)},
    {58, "ZOV__CSH$CSH:RECORD", kData, 203},
    {59, "ZOV__CSH$TYPE$CSH:RECORD", kData, sizeof(zov_type)},
    {60, "INIPath", kData, sizeof INIPath},
};

// The header declares the array without a bound, so code that includes it cannot apply std::size
// to the array and needs this count instead.
const size_t kExportCount = std::size(kExports);
// Stops the build when a row is added or dropped without a matching change here. It counts rows
// and does not look at their ordinals, so a row inserted in the middle also means renumbering
// those after it, while one appended as 61 leaves the existing ordinals alone.
static_assert(std::size(kExports) == 60);

}  // namespace zov
