/*
 * Turns a click into the set of allowed commands; a volume or the insertion location can only be
 * pasted into.
 */
#include "SelectionAnalysis.h"

CommandAvailability Context_GetAvailability(const AEDesc* context) {
    if (!context)
        return 0;
    if (Context_IsSingleVolume(context) || Context_IsInsertionLocation(context))
        return Pasteboard_GetPasteAvailability(context);
    SelectionSurvey survey = Context_SurveyItems(context);
    if (!survey.readable)
        return 0;
    CommandAvailability available = 0;
    // One protected folder withdraws kAvailCut for the whole selection, even beside ordinary
    // files.
    if (survey.files + survey.folders > 0)
        available = survey.protectedFolders ? kAvailCopy : kAvailCut | kAvailCopy;
    // A paste needs one destination folder.
    if (survey.folders == 1 && survey.files == 0)
        available |= Pasteboard_GetPasteAvailability(context);
    return available;
}
