// The parser of the Apple Event build syntax (see AE/AEBuild.h).
#pragma once

#include "BuildLexer.h"

#include "CarbonCore/MacErrors.h"

#include <cstdarg>

namespace AE {

class BuildParser {
  public:
    // The arguments are taken from args in order of appearance.
    BuildParser(std::string_view format, va_list* args) : mLexer(format), mArgs(args) {}

    // The whole format as one descriptor.
    OSErr parseDescriptor(AEDesc& result);
    // The whole format as keyword: value pairs, put into a record.
    OSErr parseParameters(AERecord& record);

    AEBuildError error() const { return mError; }

  private:
    OSErr advance();
    OSErr fail(AEBuildErrorCode code, size_t position, OSErr status = errAEBuildSyntaxError);
    OSErr failAt(const BuildToken& token, AEBuildErrorCode unexpected);

    // `nesting` counts the lists, records and events the object will sit in: the parser refuses
    // to go deeper than AEUnflattenDesc follows, so nothing it makes is refused by a receiver.
    OSErr parseObject(AEDesc& result, int nesting);
    OSErr parseTypedData(DescType type, AEDesc& result, int nesting);
    OSErr parseUntypedData(AEDesc& result, int nesting);
    OSErr parseList(AEDesc& result, int nesting);
    OSErr parseRecord(DescType type, size_t typePosition, AEDesc& result, int nesting);
    OSErr parseKeyedItems(AERecord& record, BuildTokenKind closer, int nesting);
    OSErr expectCloseParen();

    OSErr descriptorArgument(AEDesc& result);
    OSErr makeInteger(std::int64_t value, AEDesc& result);

    BuildLexer mLexer;
    va_list* mArgs;
    BuildToken mToken;
    AEBuildError mError{aeBuildSyntaxNoErr, 0};
};

} // namespace AE
