#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Writes over what wixl puts into an installer's summary of its own accord:
# the time it made it, as the creation and the last saving time, and a
# random package code. Run by package-msi.cmake:
#
#   msi-summary.pl MSI START END TIME PACKAGE_CODE
#
# START and END: the seconds since 1970 before and after wixl ran, between
# which its time is; TIME: the time to write instead; PACKAGE_CODE: the
# package code, braced. The summary's values are found by their types: a
# time is a FILETIME (VT_FILETIME, 64, then hundreds of nanoseconds since
# 1601), the package code the one string (VT_LPSTR, 30, then its length
# with its NUL, 39) that is a braced UUID.
use strict;
use warnings;

my ($msi, $start, $end, $time, $package_code) = @ARGV;
die "usage: msi-summary.pl MSI START END TIME PACKAGE_CODE\n" unless defined $package_code;
sub filetime { return pack('VQ<', 64, ($_[0] + 11644473600) * 10000000); }

open(my $in, '<:raw', $msi) or die "$msi: $!\n";
my $bytes = do { local $/; <$in> };
close($in);

my $times = 0;
for my $second ($start .. $end) {
    my $written = filetime($second);
    my $wanted = filetime($time);
    $times += $bytes =~ s/\Q$written\E/$wanted/g;
}
die "$msi: not 2 times from $start to $end in the summary but $times\n" unless $times == 2;
my $codes = $bytes =~ s/\x1e\0\0\0\x27\0\0\0\{[0-9A-F]{8}(?:-[0-9A-F]{4}){3}-[0-9A-F]{12}\}\0/\x1e\0\0\0\x27\0\0\0$package_code\0/g;
die "$msi: not 1 package code in the summary but $codes\n" unless $codes == 1;

open(my $out, '>:raw', $msi) or die "$msi: $!\n";
print $out $bytes;
close($out) or die "$msi: $!\n";
