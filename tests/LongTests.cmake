# The tests that take longest, each with about the seconds it takes on a loaded machine. ctest starts the costliest
# tests first; on a clean build folder it has no timings of an earlier run, and a long test started last would hold
# the whole suite up. tarvin_tests includes this after each program's discovered tests; a name no program has is
# passed over.
foreach(entry IN ITEMS
    "39 CSVRoundTrip.EventsAndTasksComeBackFieldForFieldInEveryLocale"
    "35 ProgramFeaturesTest.EveryCommandOfferedOnEveryPageHasAHandlerThatDoesSomething"
    "29 ServerLoadRunTest.EightClientsOnOneFileLoseNothingAndLeaveNoHalfOrStrayRow"
    "19 Operations/CrashSafetyTest.AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun/sync"
    "19 KdDBFileUpgraderTest.TheDialogRunsTheUpgradeOrCancelsItAndTheOldFileStaysAsItWas"
    "19 Kd3FirebirdDBFileUpgraderTest.AFailingOrCancelledUpgradeLeavesNoTarget"
    "19 EncryptionTest.AFileWithAPasswordIsSealedSoThatOnlyItsPasswordReadsIt"
    "18 Operations/CrashSafetyTest.AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun/import"
    "16 Generations/AccessFileUpgradeTest.ARealFileArrivesInACurrentFileValueByValue/SecondGeneration"
    "15 InfoObjectFileTest.APurgeOfFiveThousandSubRecordsChunksItsKeyLists"
    "14 SynchronizeWindow.SearchesEveryFiveSecondsWhileNoDeviceIsListed"
    "14 ServerRightsTest.OnlyTheAdministratorsCloseCopiesTheServerFileAndTheCopyIsEnciphered"
    "13 ProgramProcessTest.EveryEndOfTheProgramLeavesAPasswordFileEncipheredAndItsBackupToo"
    "13 Operations/CrashSafetyTest.AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun/restore"
    "12 LostConnectionWaitTest.TheWaitKeepsTryingUntilTheServerIsBackAndTheStatementGoesOn"
    "12 Generations/AccessFileUpgradeTest.ARealFileArrivesInACurrentFileValueByValue/FirstGeneration"
    "12 FileSafetyTest.AClosedFileWithAPasswordOpensOnlyThroughTheProgramWithItsPassword"
    "11 Operations/CrashSafetyTest.AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun/upgrade"
    "11 Operations/CrashSafetyTest.AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun/close"
    "11 Operations/CrashSafetyTest.AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun/backup"
    "10 ServerRightsTest.EveryAttackOnAnotherUsersRecordsIsRefusedWhatTheRightsGiveIsDone"
    "10 Kd3FirebirdDBFileUpgraderTest.TheUpgradedFileHasTheTablesColumnsAndConstraintsOfANewFile"
    "10 Kd3FirebirdDBFileUpgraderTest.EveryRecordArrivesWithItsGUIDLinksAndAttachmentsAndTheReportNamesWhatDidNot"
    "10 FilePasswordTest.TheCheckRecordDecidesWhichPasswordOpensTheFile"
    "10 EncryptionTest.AnOlderModeReadsWithItsPasswordAndIsSealedAtTheNextEncipherment"
    "9 FileCopiesTest.TheAutomaticBackupKeepsThreeGenerationsAndNeverCopiesAFileOntoItself"
    )
  string(REGEX MATCH "^[0-9]+" cost "${entry}")
  string(REGEX REPLACE "^[0-9]+ " "" name "${entry}")
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
