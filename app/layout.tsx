import "./fonts.css";
import "./globals.css";
import type * as React from "react";
import { ThemeProvider } from "@/components/ThemeProvider";
import { SidebarProvider } from "@/components/ui/sidebar";
import { Toaster } from "@/components/ui/toaster";

/** Toast host, colour theme and sidebar state around the page. */
export default function RootLayout({ children }: { children: React.ReactNode }) {
  return (
    <>
      <Toaster />
      <ThemeProvider>
        <SidebarProvider>{children}</SidebarProvider>
      </ThemeProvider>
    </>
  );
}
